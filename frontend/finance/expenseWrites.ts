import { MutationQueue, type RunResult } from '../core/offline/MutationQueue';
import { namingMaker } from '../core/offline/queueOwnership';
import type { Expense, ExpenseBody } from './Expense';
import { ExpensesApi, expensePath } from './ExpensesApi';

// Every expense write goes through the queue from here, so the screen and the
// list's overlay agree on the entries' shape.

export const ExpensesFeature = 'expenses';
export const ExpenseUpdateOperations = ['update'] as const;

function loaded(expense: Expense): Record<string, unknown> {
  const { _pendingSync: _marker, ...rest } = expense;
  return rest;
}

export function createExpense(body: ExpenseBody, now = Date.now()): Promise<RunResult<unknown>> {
  const sent = namingMaker(body, 'recordedBy');
  return MutationQueue.run(
    {
      feature: ExpensesFeature,
      operation: 'create',
      method: 'POST',
      path: '/expenses',
      payload: sent,
      displaySnapshot: { ...body, _id: `offline-expense-${now}` },
    },
    (options) => ExpensesApi.createExpense(sent, options),
  );
}

export function updateExpense(expense: Expense, body: ExpenseBody): Promise<RunResult<unknown>> {
  return MutationQueue.run(
    {
      feature: ExpensesFeature,
      operation: 'update',
      method: 'PATCH',
      path: expensePath(expense._id),
      payload: body,
      entityId: expense._id,
      displaySnapshot: { ...loaded(expense), ...body },
    },
    (options) => ExpensesApi.updateExpense(expense._id, body, options),
  );
}

export function deleteExpense(expense: Expense): Promise<RunResult<unknown>> {
  return MutationQueue.run(
    {
      feature: ExpensesFeature,
      operation: 'delete',
      method: 'DELETE',
      path: expensePath(expense._id),
      entityId: expense._id,
      displaySnapshot: loaded(expense),
    },
    (options) => ExpensesApi.deleteExpense(expense._id, options),
  );
}
