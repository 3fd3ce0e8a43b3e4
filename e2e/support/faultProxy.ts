// A loopback HTTP proxy of our own between the page and kudiro-service that can
// fail the way a shop's network and machine fail: connections refused, an answer
// lost after the service did the work, an answer held past the client's time
// limit, a busy or gateway answer made up by the proxy itself. Each request gets
// its own upstream connection (both sides are told "Connection: close"), so
// every answer is simply what the service sends until it closes.

import { createServer, connect, type Server, type Socket } from 'node:net';
import type { AddressInfo } from 'node:net';

/** What the proxy can do to one request instead of passing it through. */
export type RequestFault = 'dropAnswer' | 'holdAnswer' | 'answer503' | 'answer502';

export interface ProxiedRequest {
  method: string;
  path: string;
}

export interface FaultProxy {
  /** e.g. http://127.0.0.1:40123 */
  url: string;
  /** e.g. http://127.0.0.1:40123/api/v1/ */
  apiUrl: string;
  /** Where requests go from now on (the service's new address after a restart). */
  setUpstream(serviceUrl: string): void;
  /** Closes the listening port (connections are refused) or opens it again on the same port. */
  refuseConnections(refuse: boolean): Promise<void>;
  /** The next request that `matches` gets `fault` instead of its answer. */
  armFault(fault: RequestFault, matches?: (request: ProxiedRequest) => boolean): void;
  /** Faults armed and not yet spent. */
  armedFaults(): number;
  disarmAll(): void;
  /** Requests forwarded to the service and not yet answered by it. */
  inFlight(matches?: (request: ProxiedRequest) => boolean): number;
  /** Resolves once a request that `matches` is in flight (rejects after `timeoutMs`). */
  whenInFlight(matches: (request: ProxiedRequest) => boolean, timeoutMs: number): Promise<void>;
  stop(): Promise<void>;
}

export interface FaultProxyOptions {
  /** How long a held answer is kept when the client never gives up (default 60 s). */
  holdMs?: number;
}

const HEAD_END = Buffer.from('\r\n\r\n');

interface ParsedRequest extends ProxiedRequest {
  head: string;
  body: Buffer;
  origin: string | undefined;
}

/** Reads one request (head and Content-Length body) off a client connection. */
function readRequest(socket: Socket): Promise<ParsedRequest | null> {
  return new Promise((resolve) => {
    let buffered = Buffer.alloc(0);
    let head: string | null = null;
    let bodyLength = 0;
    const finish = (value: ParsedRequest | null) => {
      socket.off('data', onData);
      socket.off('end', onEnd);
      socket.off('error', onEnd);
      resolve(value);
    };
    const onEnd = () => finish(null);
    const onData = (chunk: Buffer) => {
      buffered = Buffer.concat([buffered, chunk]);
      if (head === null) {
        const end = buffered.indexOf(HEAD_END);
        if (end < 0) return;
        head = buffered.subarray(0, end).toString('latin1');
        buffered = buffered.subarray(end + HEAD_END.length);
        const length = /^content-length:\s*(\d+)\s*$/im.exec(head);
        bodyLength = length ? Number(length[1]) : 0;
      }
      if (buffered.length < bodyLength) return;
      const [method = '', path = ''] = head.split('\r\n', 1)[0].split(' ');
      const origin = /^origin:\s*(.+?)\s*$/im.exec(head)?.[1];
      finish({ method, path, head, body: buffered.subarray(0, bodyLength), origin });
    };
    socket.on('data', onData);
    socket.once('end', onEnd);
    socket.once('error', onEnd);
  });
}

/** The request head with "Connection: close", so the service ends the connection after its answer. */
function closingHead(head: string): string {
  const lines = head.split('\r\n').filter((line) => !/^(connection|keep-alive):/i.test(line));
  return [...lines, 'Connection: close'].join('\r\n') + '\r\n\r\n';
}

/** An answer the proxy makes up; with CORS headers, so the page reads its status as the service's. */
function madeUpAnswer(status: 502 | 503, origin: string | undefined): string {
  const body = JSON.stringify({ statusCode: status, message: status === 503 ? 'Service busy' : 'Bad gateway' });
  const cors = origin ? `Access-Control-Allow-Origin: ${origin}\r\nVary: Origin\r\n` : '';
  const reason = status === 503 ? 'Service Unavailable' : 'Bad Gateway';
  return (
    `HTTP/1.1 ${status} ${reason}\r\nContent-Type: application/json\r\nContent-Length: ${Buffer.byteLength(body)}\r\n` +
    `${cors}Connection: close\r\n\r\n${body}`
  );
}

export async function startFaultProxy(serviceUrl: string, options: FaultProxyOptions = {}): Promise<FaultProxy> {
  const holdMs = options.holdMs ?? 60_000;
  let upstream = new URL(serviceUrl);
  const armed: { fault: RequestFault; matches: (request: ProxiedRequest) => boolean }[] = [];
  const forwarded = new Set<ProxiedRequest>();
  const waiters = new Set<() => void>();
  const sockets = new Set<Socket>();
  let server: Server | null = null;
  let port = 0;

  function takeFault(request: ProxiedRequest): RequestFault | null {
    if (request.method === 'OPTIONS') return null; // preflights pass: the page's own request gets the fault
    const index = armed.findIndex((entry) => entry.matches(request));
    if (index < 0) return null;
    return armed.splice(index, 1)[0].fault;
  }

  /** Sends the request to the service; resolves with its whole answer, or null when there was none. */
  function forward(request: ParsedRequest): Promise<Buffer | null> {
    return new Promise((resolve) => {
      const service = connect({ host: upstream.hostname, port: Number(upstream.port) });
      sockets.add(service);
      const chunks: Buffer[] = [];
      let failed = false;
      forwarded.add(request);
      for (const wake of waiters) wake();
      service.on('connect', () => service.write(Buffer.concat([Buffer.from(closingHead(request.head), 'latin1'), request.body])));
      service.on('data', (chunk: Buffer) => chunks.push(chunk));
      service.on('error', () => {
        failed = true;
      });
      service.on('close', () => {
        sockets.delete(service);
        forwarded.delete(request);
        const answer = Buffer.concat(chunks);
        resolve(failed && answer.length === 0 ? null : answer.length === 0 ? null : answer);
      });
    });
  }

  async function handle(client: Socket): Promise<void> {
    sockets.add(client);
    client.on('close', () => sockets.delete(client));
    client.on('error', () => client.destroy());
    const request = await readRequest(client);
    if (!request) return void client.destroy();
    const fault = takeFault(request);
    if (fault === 'answer503' || fault === 'answer502') {
      client.end(madeUpAnswer(fault === 'answer503' ? 503 : 502, request.origin));
      return;
    }
    const answer = await forward(request);
    if (answer === null || client.destroyed) return void client.destroy();
    if (fault === 'dropAnswer') return void client.destroy();
    if (fault === 'holdAnswer') {
      // The client gives up first (its time limit) and closes; the answer then has nowhere to go.
      const timer = setTimeout(() => client.destroy(), holdMs);
      client.once('close', () => clearTimeout(timer));
      return;
    }
    client.end(answer);
  }

  function listen(): Promise<void> {
    const next = createServer((client) => void handle(client));
    return new Promise((resolve, reject) => {
      next.once('error', reject);
      next.listen(port, '127.0.0.1', () => {
        port = (next.address() as AddressInfo).port;
        server = next;
        resolve();
      });
    });
  }

  await listen();
  const url = `http://127.0.0.1:${port}`;

  const everything = () => true;
  return {
    url,
    apiUrl: `${url}/api/v1/`,
    setUpstream(next) {
      upstream = new URL(next);
    },
    async refuseConnections(refuse) {
      if (refuse && server) {
        const closing = server;
        server = null;
        await new Promise<void>((done) => {
          closing.close(() => done());
          // Connections already open finish on their own; close() only stops new ones.
          setImmediate(done);
        });
      } else if (!refuse && !server) {
        await listen();
      }
    },
    armFault(fault, matches = everything) {
      armed.push({ fault, matches });
    },
    armedFaults: () => armed.length,
    disarmAll() {
      armed.length = 0;
    },
    inFlight(matches = everything) {
      return [...forwarded].filter(matches).length;
    },
    whenInFlight(matches, timeoutMs) {
      return new Promise((resolve, reject) => {
        const check = () => {
          if ([...forwarded].some(matches)) {
            waiters.delete(check);
            clearTimeout(timer);
            resolve();
          }
        };
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error('no matching request reached the service in time'));
        }, timeoutMs);
        waiters.add(check);
        check();
      });
    },
    async stop() {
      for (const socket of sockets) socket.destroy();
      if (server) await new Promise<void>((done) => server!.close(() => done()));
      server = null;
    },
  };
}
