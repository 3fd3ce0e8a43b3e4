import type { HostBridge } from '../core/host/invokeHost';

export interface FakeBridge {
  /** What the fake credential store holds. */
  store: Map<string, string>;
  /** Every command sent, in order. */
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  /** While true every command rejects, as a locked or missing Secret Service would. */
  failing: boolean;
  /** What `server_certificate` answers: "system" (no certificate of the till's own), "trusted", "other", "unreachable". */
  serverCertificate: string;
  uninstall(): void;
}

/** Puts a host bridge with an in-memory credential store on the page. */
export function installFakeBridge(initial: Record<string, string> = {}): FakeBridge {
  const fake: FakeBridge = {
    store: new Map(Object.entries(initial)),
    calls: [],
    failing: false,
    serverCertificate: 'system',
    uninstall: () => {
      delete window.__KUDIRO_BRIDGE__;
    },
  };
  const bridge: HostBridge = {
    async invoke(command, args = {}) {
      fake.calls.push({ command, args });
      if (fake.failing) throw 'Secret Service unavailable';
      const key = String(args.key);
      switch (command) {
        case 'secure_set':
          fake.store.set(key, String(args.value));
          return null;
        case 'secure_get':
          return fake.store.get(key) ?? null;
        case 'secure_delete':
          fake.store.delete(key);
          return null;
        case 'server_certificate':
          return fake.serverCertificate;
        default:
          throw `unknown command ${command}`;
      }
    },
  };
  window.__KUDIRO_BRIDGE__ = bridge;
  return fake;
}
