import { invokeHost } from './invokeHost';

export const UNTRUSTED_SERVER_CERTIFICATE_MESSAGE = "The shop server's certificate is not the one this till trusts.";

/**
 * Why the shop's server did not answer, when the reason is its certificate: the host compares
 * what the server presents with the one this till was given. Null when they match, when the till
 * was given none, or without a host to ask (a plain browser cannot tell).
 */
export async function serverCertificateProblem(): Promise<string | null> {
  try {
    const verdict = await invokeHost<string>('server_certificate');
    return verdict === 'other' ? UNTRUSTED_SERVER_CERTIFICATE_MESSAGE : null;
  } catch {
    return null;
  }
}
