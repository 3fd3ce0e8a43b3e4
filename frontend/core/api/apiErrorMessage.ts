import { isAxiosError, type AxiosResponse } from 'axios';

export const NETWORK_ERROR_MESSAGE = 'Network error — check your connection and try again.';

/** The service's answer to a failed request, or undefined when none came (offline, refused, aborted). */
export function failureResponse(failure: unknown): AxiosResponse | undefined {
  return isAxiosError(failure) ? failure.response ?? undefined : undefined;
}

/** True when a request failed without any answer from the service: the offline case. */
export function isNetworkFailure(failure: unknown): boolean {
  return failureResponse(failure) === undefined;
}

// Answers that say the service did not take the request up now: it was busy or overloaded, or a
// gateway in front of it could not reach it or stopped waiting (504: the write may have been done,
// which is why the queues send writes again under their Idempotency-Key).
const NOT_TAKEN_UP = new Set([408, 429, 502, 503, 504]);

/** True when the service answered that it could not take the request up now (busy, or out of reach behind a gateway). */
export function isBusyAnswer(failure: unknown): boolean {
  const response = failureResponse(failure);
  return response !== undefined && NOT_TAKEN_UP.has(response.status);
}

/**
 * True when a failed write can be kept and sent again later: no answer came, or the service
 * could not take it up now. Queues keep such writes instead of dropping them.
 */
export function isRetryableFailure(failure: unknown): boolean {
  return failureResponse(failure) === undefined || isBusyAnswer(failure);
}

/** The body's `message` as the service sent it: a string, a list of strings, or undefined. */
export function failureBodyMessage(failure: unknown): string | string[] | undefined {
  const body: unknown = failureResponse(failure)?.data;
  if (body === null || typeof body !== 'object') return undefined;
  const message = (body as { message?: unknown }).message;
  if (typeof message === 'string') return message;
  if (Array.isArray(message) && message.every((item) => typeof item === 'string')) return message as string[];
  return undefined;
}

/** The service's own `message` for a refused request, else the screen's fixed sentence. */
export function serviceMessageOr(failure: unknown, fallback: string): string {
  const message = failureBodyMessage(failure);
  if (Array.isArray(message)) return message.length ? message.join(', ') : fallback;
  return message || fallback;
}

/** Turns any failed request into the one sentence the user sees. */
export function apiErrorMessage(failure: unknown): string {
  const message = failureBodyMessage(failure);
  if (Array.isArray(message)) return message.join(', ');
  if (typeof message === 'string') return message;
  const response = failureResponse(failure);
  if (response) return `Request failed (${response.status}). Please try again.`;
  return NETWORK_ERROR_MESSAGE;
}
