import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge';
import { HostCommandError, invokeHost } from './invokeHost';

describe('invokeHost', () => {
  it('rejects at once in a plain browser', async () => {
    await expect(invokeHost('secure_get', { key: 'access_token' })).rejects.toBeInstanceOf(HostCommandError);
  });

  it('passes the command and arguments through and resolves with the result', async () => {
    const bridge = installFakeBridge({ access_token: 't-1' });
    await expect(invokeHost('secure_get', { key: 'access_token' })).resolves.toBe('t-1');
    expect(bridge.calls).toEqual([{ command: 'secure_get', args: { key: 'access_token' } }]);
  });

  it('rejects with the error text the host gave', async () => {
    const bridge = installFakeBridge();
    bridge.failing = true;
    await expect(invokeHost('secure_set', { key: 'k', value: 'v' })).rejects.toThrow('Secret Service unavailable');
  });
});
