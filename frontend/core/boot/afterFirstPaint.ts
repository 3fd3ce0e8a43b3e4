/** Frames a hidden window never draws; the application must start all the same. */
export const HIDDEN_WINDOW_START_MS = 250;

/**
 * Runs `start` once the loaded page has drawn its first screen: two frames after the
 * window's load event, so neither fetching nor parsing the application holds that
 * frame back. A key or pointer press starts it at once (the person is already using
 * the drawn screen), and a timer stands in for frames a hidden window does not draw.
 */
export function afterFirstPaint(win: Window, start: () => void): void {
  let started = false;
  const presses = ['keydown', 'pointerdown'] as const;
  const run = () => {
    if (started) return;
    started = true;
    for (const type of presses) win.removeEventListener(type, run, true);
    start();
  };
  for (const type of presses) win.addEventListener(type, run, true);
  const afterLoad = () => {
    win.requestAnimationFrame(() => win.requestAnimationFrame(() => win.setTimeout(run)));
    win.setTimeout(run, HIDDEN_WINDOW_START_MS);
  };
  if (win.document.readyState === 'complete') afterLoad();
  else win.addEventListener('load', afterLoad, { once: true });
}
