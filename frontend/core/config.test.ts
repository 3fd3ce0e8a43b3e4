import { afterEach, describe, expect, it } from 'vitest';
import { DEFAULT_CONFIG, readAppConfig, serviceProblemSentence } from './config';

describe('readAppConfig', () => {
  afterEach(() => {
    delete window.__KUDIRO_CONFIG__;
  });

  it('uses the defaults in a plain browser', () => {
    expect(readAppConfig()).toEqual(DEFAULT_CONFIG);
    expect(DEFAULT_CONFIG.apiUrl).toBe('http://127.0.0.1:8720/api/v1/');
  });

  it('takes what the host injected, field by field, and ignores blank values', () => {
    window.__KUDIRO_CONFIG__ = Object.freeze({ apiUrl: 'http://127.0.0.1:39001/api/v1/', siteUrl: '  ' });
    expect(readAppConfig()).toEqual({ ...DEFAULT_CONFIG, apiUrl: 'http://127.0.0.1:39001/api/v1/' });
  });

  it('carries the reason the host could not start the service, and the sign-in sentence names it', () => {
    window.__KUDIRO_CONFIG__ = Object.freeze({ serviceProblem: 'kudiro-service did not answer within 20 seconds' });
    const config = readAppConfig();
    expect(serviceProblemSentence(config)).toBe(
      'Kudiro could not start its service on this computer (kudiro-service did not answer within 20 seconds). Close Kudiro and open it again.',
    );
    expect(serviceProblemSentence(DEFAULT_CONFIG)).toBeNull();
  });
});
