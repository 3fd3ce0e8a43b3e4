/** What the page asks of the body-fetching worker: a request to send, or one to give up. */
export type BodyFetchRequest =
  | { kind: 'fetch'; seq: number; url: string; method: string; headers: Record<string, string>; body?: string; withCredentials: boolean }
  | { kind: 'abort'; seq: number };

export type BodyFetchReply =
  | { kind: 'answered'; seq: number; status: number; statusText: string; headers: [string, string][]; body: ArrayBuffer }
  | { kind: 'unanswered'; seq: number; aborted: boolean; message: string };

/**
 * Sends requests and reads their whole body as an ArrayBuffer, handed to `reply` with the body
 * to transfer: the work `bodyFetch.worker.ts` does off the page's main thread.
 */
export function createBodyFetcher(reply: (message: BodyFetchReply, transfer: Transferable[]) => void) {
  const running = new Map<number, AbortController>();

  async function handle(request: BodyFetchRequest): Promise<void> {
    if (request.kind === 'abort') {
      running.get(request.seq)?.abort();
      return;
    }
    const controller = new AbortController();
    running.set(request.seq, controller);
    try {
      const response = await fetch(request.url, {
        method: request.method,
        headers: request.headers,
        body: request.body,
        credentials: request.withCredentials ? 'include' : 'same-origin',
        signal: controller.signal,
      });
      const body = await response.arrayBuffer();
      const headers: [string, string][] = [];
      response.headers.forEach((value, name) => headers.push([name, value]));
      reply({ kind: 'answered', seq: request.seq, status: response.status, statusText: response.statusText, headers, body }, [body]);
    } catch (failure) {
      reply({ kind: 'unanswered', seq: request.seq, aborted: controller.signal.aborted, message: String(failure) }, []);
    } finally {
      running.delete(request.seq);
    }
  }

  return { handle };
}
