import { useEffect, useState, type FormEvent } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { resolveBranchId } from '../stock/resolveBranchId';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import { ExpenseCategories, expenseBody, expenseToForm, newExpenseForm, type Expense, type ExpenseForm } from './Expense';
import { createExpense, updateExpense } from './expenseWrites';
import { useQueuedSave } from './useQueuedSave';

/** The form's subject: a new expense, or the loaded record being edited. */
export interface ExpenseEditor {
  record: Expense | null;
}

interface ExpenseFormDialogProps {
  editor: ExpenseEditor;
  branches: BranchRef[];
  onClose(): void;
  onSaved(): void;
}

export function ExpenseFormDialog({ editor, branches, onClose, onSaved }: ExpenseFormDialogProps) {
  const { record } = editor;
  const [form, setForm] = useState<ExpenseForm>(() => (record ? expenseToForm(record) : newExpenseForm(null)));
  const { saving, save } = useQueuedSave(onSaved);

  // A new expense books against the user's branch, once it is known.
  useEffect(() => {
    if (record) return undefined;
    let live = true;
    void resolveBranchId().then((branchId) => {
      if (live && branchId) setForm((f) => (f.branchId ? f : { ...f, branchId }));
    });
    return () => {
      live = false;
    };
  }, [record]);

  const set = (field: keyof ExpenseForm) => (value: string) => setForm((f) => ({ ...f, [field]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const body = expenseBody(form);
    void save(
      record
        ? { run: () => updateExpense(record, body), success: 'Expense updated.', failure: 'Failed to save expense.' }
        : { run: () => createExpense(body), success: 'Expense recorded.', failure: 'Failed to save expense.' },
    );
  };

  return (
    <ModalDialog open onClose={onClose} title={record ? 'Edit Expense' : 'Add New Expense'} width={420}>
      <form onSubmit={submit} style={{ display: 'flex', flexDirection: 'column', gap: 10 }}>
        <input className="input" aria-label="Expense Title" placeholder="Expense Title" required value={form.title} onChange={(e) => set('title')(e.target.value)} />
        <select className="select" aria-label="Category" required value={form.category} onChange={(e) => set('category')(e.target.value)}>
          {ExpenseCategories.map((c) => (
            <option key={c} value={c}>
              {c}
            </option>
          ))}
        </select>
        <input
          className="input"
          aria-label="Amount (₦)"
          placeholder="Amount (₦)"
          type="number"
          step="any"
          required
          value={form.amount}
          onChange={(e) => set('amount')(e.target.value)}
        />
        <select className="select" aria-label="Branch" required value={form.branchId} onChange={(e) => set('branchId')(e.target.value)}>
          <option value="">Select Branch</option>
          {branches.map((b) => (
            <option key={branchIdOf(b)} value={branchIdOf(b)}>
              {branchLabel(b)}
            </option>
          ))}
        </select>
        <input className="input" aria-label="Date" type="date" required value={form.date} onChange={(e) => set('date')(e.target.value)} />
        <textarea
          className="input"
          aria-label="Description (optional)"
          placeholder="Description (optional)"
          rows={2}
          value={form.description}
          onChange={(e) => set('description')(e.target.value)}
        />
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
          <button type="button" className="btn" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Save Expense'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
