import { failureBodyMessage } from '../core/api/apiErrorMessage';

/** The error's own description, short enough for a console line. */
export function describeFailure(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** The service's `message` for a refused request, else the error's own description. */
export function serviceMessageOrDescription(failure: unknown): string {
  const message = failureBodyMessage(failure);
  if (Array.isArray(message) && message.length > 0) return message.join(', ');
  if (typeof message === 'string' && message !== '') return message;
  return describeFailure(failure);
}

export const checkoutFailedText = (failure: unknown) => `Checkout failed: ${serviceMessageOrDescription(failure)}`;
export const statusFailedText = (failure: unknown) => `Failed to update status: ${describeFailure(failure)}`;
