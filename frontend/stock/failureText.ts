import { failureBodyMessage } from '../core/api/apiErrorMessage';

/** The service's own message for a refused request, else the screen's fixed sentence. */
export function failureText(failure: unknown, fallback: string): string {
  const message = failureBodyMessage(failure);
  if (Array.isArray(message)) return message.length > 0 ? message.join(', ') : fallback;
  return message || fallback;
}
