import { MutationQueue, type QueuedMutation, type RunResult } from '../core/offline/MutationQueue';
import { namingMaker } from '../core/offline/queueOwnership';
import { afterAddition, afterRepayment, type Debt, type DebtEntryBody, type DebtType, type NewDebtBody } from './Debt';
import { DebtsApi, debtPath } from './DebtsApi';

// Every debt write goes through the queue from here. Debtors and creditors
// share one feature, so each snapshot carries its debt's type and each page
// overlays only its own.

export const DebtsFeature = 'debtors';
export const DebtUpdateOperations = ['repay', 'addDebt'] as const;

/** A queued write counts for the page of its snapshot's type; one without a type counts for both. */
export const acceptsDebtType = (type: DebtType) => (mutation: QueuedMutation) => {
  const snapshotType = mutation.displaySnapshot?.type;
  return snapshotType === undefined || snapshotType === type;
};

function loaded(debt: Debt, type: DebtType): Record<string, unknown> {
  const { _pendingSync: _marker, ...rest } = debt;
  return { ...rest, type };
}

export function createDebt(body: NewDebtBody, now = Date.now()): Promise<RunResult<unknown>> {
  const sent = namingMaker(body, 'recordedBy');
  return MutationQueue.run(
    {
      feature: DebtsFeature,
      operation: 'create',
      method: 'POST',
      path: '/debts',
      payload: sent,
      displaySnapshot: { ...body, _id: `offline-debt-${now}`, paidAmount: 0, remainingAmount: body.amount, status: 'UNPAID' },
    },
    (options) => DebtsApi.createDebt(sent, options),
  );
}

export function repayDebt(debt: Debt, type: DebtType, body: DebtEntryBody): Promise<RunResult<unknown>> {
  const sent = namingMaker(body, 'recordedBy');
  return MutationQueue.run(
    {
      feature: DebtsFeature,
      operation: 'repay',
      method: 'PATCH',
      path: debtPath(debt._id, '/repay'),
      payload: sent,
      entityId: debt._id,
      displaySnapshot: loaded(afterRepayment(debt, body.amount), type),
    },
    (options) => DebtsApi.repayDebt(debt._id, sent, options),
  );
}

export function addToDebt(debt: Debt, type: DebtType, body: DebtEntryBody): Promise<RunResult<unknown>> {
  const sent = namingMaker(body, 'recordedBy');
  return MutationQueue.run(
    {
      feature: DebtsFeature,
      operation: 'addDebt',
      method: 'PATCH',
      path: debtPath(debt._id, '/add-debt'),
      payload: sent,
      entityId: debt._id,
      displaySnapshot: loaded(afterAddition(debt, body.amount), type),
    },
    (options) => DebtsApi.addDebtEntry(debt._id, sent, options),
  );
}

export function deleteDebt(debt: Debt, type: DebtType): Promise<RunResult<unknown>> {
  return MutationQueue.run(
    {
      feature: DebtsFeature,
      operation: 'delete',
      method: 'DELETE',
      path: debtPath(debt._id),
      entityId: debt._id,
      displaySnapshot: loaded(debt, type),
    },
    (options) => DebtsApi.deleteDebt(debt._id, options),
  );
}
