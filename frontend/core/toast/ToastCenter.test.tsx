import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastCenter, useToastStore } from './ToastCenter';
import { ToastStack } from './ToastStack';

const live = () => useToastStore.getState().toasts;

describe('ToastCenter', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('keeps toasts in push order and removes each 4000 ms after it was pushed', () => {
    ToastCenter.success('Item updated.');
    vi.advanceTimersByTime(1000);
    ToastCenter.error('Failed to load inventory.');
    expect(live().map((toast) => [toast.type, toast.message])).toEqual([
      ['success', 'Item updated.'],
      ['error', 'Failed to load inventory.'],
    ]);
    vi.advanceTimersByTime(2999);
    expect(live()).toHaveLength(2);
    vi.advanceTimersByTime(1);
    expect(live().map((toast) => toast.message)).toEqual(['Failed to load inventory.']);
    vi.advanceTimersByTime(1000);
    expect(live()).toEqual([]);
  });

  it('dismisses at once, ignores a second dismissal, and never reuses an id', () => {
    const first = ToastCenter.info('one');
    const second = ToastCenter.info('two');
    ToastCenter.dismissToast(first);
    ToastCenter.dismissToast(first);
    const third = ToastCenter.pushToast('info', 'three');
    expect(second).toBe(first + 1);
    expect(third).toBe(second + 1);
    expect(live().map((toast) => toast.id)).toEqual([second, third]);
    // The dismissed toast's timer must not take a later toast with it.
    vi.advanceTimersByTime(4000);
    expect(live()).toEqual([]);
  });
});

describe('ToastStack', () => {
  it('draws nothing while empty, one card per toast, and a click dismisses that card', async () => {
    const { container } = render(<ToastStack />);
    expect(container).toBeEmptyDOMElement();
    act(() => {
      ToastCenter.error('Network error — check your connection and try again.');
      ToastCenter.success('Customer archived.');
    });
    expect(screen.getByRole('alert')).toHaveTextContent('Network error — check your connection and try again.');
    await userEvent.click(screen.getByText('Customer archived.'));
    expect(screen.queryByText('Customer archived.')).not.toBeInTheDocument();
    expect(live().map((toast) => toast.message)).toEqual(['Network error — check your connection and try again.']);
  });

  it('marks each card with its type, including an unknown one', () => {
    act(() => {
      ToastCenter.success('ok');
      ToastCenter.pushToast('warning' as never, 'odd');
    });
    const { container } = render(<ToastStack />);
    const types = [...container.querySelectorAll('[data-toast-type]')].map((card) => card.getAttribute('data-toast-type'));
    expect(types).toEqual(['success', 'warning']);
    expect(container.querySelectorAll('svg')).toHaveLength(2);
  });
});
