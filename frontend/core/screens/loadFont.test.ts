import { afterEach, describe, expect, it } from 'vitest';
import { appConfig } from '../config';
import { loadFont } from './loadFont';

const links = () => document.head.querySelectorAll('link[data-kudiro-font]');

afterEach(() => {
  links().forEach((l) => l.remove());
  delete window.__KUDIRO_CONFIG__;
});

describe('loadFont', () => {
  it('adds the configured stylesheet once', () => {
    loadFont();
    loadFont();
    expect(links()).toHaveLength(1);
    expect(links()[0]).toHaveAttribute('href', appConfig.fontUrl);
  });

  it('an injected empty address means no web font at all', () => {
    window.__KUDIRO_CONFIG__ = { apiUrl: 'http://127.0.0.1:1/api/v1/', fontUrl: '' };
    loadFont();
    expect(links()).toHaveLength(0);
  });
});
