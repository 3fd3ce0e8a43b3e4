/** How often a queue tries again while the page stays online. */
export const QUEUE_RETRY_INTERVAL_MS = 15_000;

/**
 * Runs a queue's replay on every "online" event and, for the life of the page, every
 * QUEUE_RETRY_INTERVAL_MS. A write kept because the service answered busy, or because its
 * answer was lost or came too late, was kept while the network stayed up: no "online" event
 * follows, and without the timer it would wait for the next sign-in. `replay` returns at once
 * when it has nothing to send, is offline or is already running.
 */
export function replayOnReconnectAndPeriodically(replay: () => Promise<void>): void {
  window.addEventListener('online', () => {
    void replay();
  });
  window.setInterval(() => {
    void replay();
  }, QUEUE_RETRY_INTERVAL_MS);
}
