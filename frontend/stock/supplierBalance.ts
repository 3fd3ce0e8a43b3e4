import { listOf } from '../core/api/envelope';

/**
 * What the business still owes on the debts of an answer: the sum of their
 * `remainingAmount`, a value that is no number counting 0.
 */
export function outstandingOf(debtsBody: unknown): number {
  return listOf<{ remainingAmount?: unknown }>(debtsBody).reduce((sum, debt) => {
    const amount = Number(debt?.remainingAmount);
    return sum + (Number.isFinite(amount) ? amount : 0);
  }, 0);
}
