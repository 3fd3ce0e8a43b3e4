import { describe, expect, it, vi } from 'vitest';
import { afterFirstPaint, HIDDEN_WINDOW_START_MS } from './afterFirstPaint';

/** A window whose load, frames and timers move only when the test says so. */
function fakeWindow(readyState: DocumentReadyState) {
  const events = new EventTarget();
  let frames: Array<() => void> = [];
  let timers: Array<{ at: number; run: () => void }> = [];
  let now = 0;
  const win = {
    document: { readyState },
    addEventListener: events.addEventListener.bind(events),
    removeEventListener: events.removeEventListener.bind(events),
    requestAnimationFrame: (run: () => void) => frames.push(run),
    setTimeout: (run: () => void, delay = 0) => timers.push({ at: now + delay, run }),
  };
  return {
    win: win as unknown as Window,
    load: () => events.dispatchEvent(new Event('load')),
    press: (type: 'keydown' | 'pointerdown') => events.dispatchEvent(new Event(type)),
    /** Draws one frame, then runs the timers already due. */
    frame() {
      const due = frames;
      frames = [];
      due.forEach((run) => run());
      this.wait(0);
    },
    wait(ms: number) {
      now += ms;
      const due = timers.filter((t) => t.at <= now);
      timers = timers.filter((t) => t.at > now);
      due.forEach((t) => t.run());
    },
  };
}

describe('afterFirstPaint', () => {
  it.each([
    ['a page still loading', 'loading'],
    ['a page already loaded', 'complete'],
  ] as const)('on %s, starts two frames after the load, not before', (_, readyState) => {
    const page = fakeWindow(readyState);
    const start = vi.fn();
    afterFirstPaint(page.win, start);
    if (readyState === 'loading') {
      page.frame(); // frames before the load do not count
      expect(start).not.toHaveBeenCalled();
      page.load();
    }
    page.frame();
    expect(start).not.toHaveBeenCalled();
    page.frame();
    expect(start).toHaveBeenCalledTimes(1);
    page.wait(HIDDEN_WINDOW_START_MS);
    page.frame();
    expect(start).toHaveBeenCalledTimes(1);
  });

  it.each(['keydown', 'pointerdown'] as const)('starts at once on a %s on the drawn screen, and only once', (type) => {
    const page = fakeWindow('loading');
    const start = vi.fn();
    afterFirstPaint(page.win, start);
    page.press(type);
    expect(start).toHaveBeenCalledTimes(1);
    page.press(type);
    page.load();
    page.frame();
    page.frame();
    page.wait(HIDDEN_WINDOW_START_MS);
    expect(start).toHaveBeenCalledTimes(1);
  });

  it('starts a hidden window, which draws no frames, on a timer after the load', () => {
    const page = fakeWindow('loading');
    const start = vi.fn();
    afterFirstPaint(page.win, start);
    page.wait(HIDDEN_WINDOW_START_MS * 4);
    expect(start).not.toHaveBeenCalled();
    page.load();
    page.wait(HIDDEN_WINDOW_START_MS - 1);
    expect(start).not.toHaveBeenCalled();
    page.wait(1);
    expect(start).toHaveBeenCalledTimes(1);
  });
});
