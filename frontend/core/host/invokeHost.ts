/** The command bridge the desktop host puts on the page; absent in a plain browser. */
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    __KUDIRO_BRIDGE__?: HostBridge;
  }
}

/** A host command that failed, or a page with no host to ask. */
export class HostCommandError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'HostCommandError';
  }
}

function describe(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  try {
    return JSON.stringify(reason);
  } catch {
    return String(reason);
  }
}

/**
 * The front end's one way to call a host command. Resolves with the command's
 * result; rejects with a `HostCommandError` carrying the host's error text, or
 * at once when the page runs without a host.
 */
export async function invokeHost<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window !== 'undefined' ? window.__KUDIRO_BRIDGE__ : undefined;
  if (!bridge || typeof bridge.invoke !== 'function') {
    throw new HostCommandError('The desktop host is not available');
  }
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (reason) {
    throw new HostCommandError(describe(reason));
  }
}
