import { useState, type FormEvent } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { entryBody, newDebtBody, newDebtForm, newEntryForm, type Debt, type DebtType, type EntryForm, type NewDebtForm } from './Debt';
import { addToDebt, createDebt, repayDebt } from './debtWrites';
import { useQueuedSave } from './useQueuedSave';

function Buttons({ onClose, saving, label }: { onClose(): void; saving: boolean; label: string }) {
  return (
    <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
      <button type="button" className="btn" onClick={onClose}>
        Cancel
      </button>
      <button type="submit" className="btn btn-primary" disabled={saving}>
        {saving ? 'Saving…' : label}
      </button>
    </div>
  );
}

const formStyle = { display: 'flex', flexDirection: 'column', gap: 10 } as const;

interface NewDebtDialogProps {
  type: DebtType;
  partyLabel: string;
  addLabel: string;
  onClose(): void;
  onSaved(): void;
}

export function NewDebtDialog({ type, partyLabel, addLabel, onClose, onSaved }: NewDebtDialogProps) {
  const [form, setForm] = useState<NewDebtForm>(() => newDebtForm());
  const { saving, save } = useQueuedSave(onSaved);
  const set = (field: keyof NewDebtForm, value: string) => setForm((f) => ({ ...f, [field]: value }));
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save({ run: () => createDebt(newDebtBody(type, form)), success: `${addLabel} recorded.`, failure: 'Failed to save.' });
  };
  return (
    <ModalDialog open onClose={onClose} title={addLabel} width={420}>
      <form onSubmit={submit} style={formStyle}>
        <input className="input" aria-label={`${partyLabel} Name`} placeholder={`${partyLabel} Name`} required value={form.partyName} onChange={(e) => set('partyName', e.target.value)} />
        <input className="input" aria-label="Amount (₦)" placeholder="Amount (₦)" type="number" step="any" required value={form.amount} onChange={(e) => set('amount', e.target.value)} />
        <label className="field">
          Date Incurred
          <input className="input" aria-label="Date Incurred" type="date" required value={form.dateIncurred} onChange={(e) => set('dateIncurred', e.target.value)} />
        </label>
        <label className="field">
          Due Date
          <input className="input" aria-label="Due Date" type="date" required value={form.dueDate} onChange={(e) => set('dueDate', e.target.value)} />
        </label>
        <textarea className="input" aria-label="Note (optional)" placeholder="Note (optional)" rows={2} value={form.note} onChange={(e) => set('note', e.target.value)} />
        <Buttons onClose={onClose} saving={saving} label="Save" />
      </form>
    </ModalDialog>
  );
}

interface EntryDialogProps {
  kind: 'repay' | 'addMore';
  debt: Debt;
  type: DebtType;
  onClose(): void;
  onSaved(): void;
}

/** "Log Repayment" and "Add More Debt": an amount, a day and a note on one debt. */
export function DebtEntryDialog({ kind, debt, type, onClose, onSaved }: EntryDialogProps) {
  const [form, setForm] = useState<EntryForm>(() => newEntryForm());
  const { saving, save } = useQueuedSave(onSaved);
  const set = (field: keyof EntryForm, value: string) => setForm((f) => ({ ...f, [field]: value }));
  const repaying = kind === 'repay';
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const body = entryBody(form);
    void save(
      repaying
        ? { run: () => repayDebt(debt, type, body), success: 'Repayment logged.', failure: 'Failed to log repayment.' }
        : { run: () => addToDebt(debt, type, body), success: 'Debt increased.', failure: 'Failed to add debt.' },
    );
  };
  const amountLabel = repaying ? 'Amount Paid (₦)' : 'Additional Amount (₦)';
  return (
    <ModalDialog open onClose={onClose} title={`${repaying ? 'Log Repayment' : 'Add More Debt'} — ${debt.partyName ?? ''}`} width={380}>
      <form onSubmit={submit} style={formStyle}>
        {repaying && <div>Remaining: ₦{debt.remainingAmount ?? 0}</div>}
        <input className="input" aria-label={amountLabel} placeholder={amountLabel} type="number" step="any" required value={form.amount} onChange={(e) => set('amount', e.target.value)} />
        <input className="input" aria-label="Date" type="date" required value={form.date} onChange={(e) => set('date', e.target.value)} />
        <textarea className="input" aria-label="Note (optional)" placeholder="Note (optional)" rows={2} value={form.note} onChange={(e) => set('note', e.target.value)} />
        <Buttons onClose={onClose} saving={saving} label={repaying ? 'Log Repayment' : 'Add Debt'} />
      </form>
    </ModalDialog>
  );
}
