import { useId, useState, type CSSProperties, type FormEvent } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { ToastCenter } from '../core/toast/ToastCenter';
import { failureText } from '../core/api/failureText';
import { adjustStock } from './stockWrites';
import { AdjustmentReasons, adjustmentPreview, asNumber, type AdjustmentType, type StockItem } from './StockItem';

export interface StockAdjustmentDialogProps {
  /** The item to adjust; none means the dialog is closed. */
  item: StockItem | null;
  onClose: () => void;
  /** Called after an applied or queued adjustment (the list reloads). */
  onSaved: () => void;
}

const Types: readonly AdjustmentType[] = ['increase', 'decrease', 'reset'];

const chosenLook: Record<AdjustmentType, CSSProperties> = {
  increase: { borderColor: 'var(--success)', color: 'var(--success)', background: 'rgba(42,174,73,0.1)' },
  decrease: { borderColor: 'var(--danger)', color: 'var(--danger)', background: 'rgba(224,82,82,0.1)' },
  reset: { borderColor: 'var(--text-tertiary)', color: 'var(--text-secondary)', background: 'rgba(148,163,184,0.1)' },
};

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

/** Corrects an item's total in pieces outside a sale, with a reason kept in its log. */
export function StockAdjustmentDialog({ item, onClose, onSaved }: StockAdjustmentDialogProps) {
  const formId = useId();
  const [type, setType] = useState<AdjustmentType>('increase');
  const [quantity, setQuantity] = useState<string>('0');
  const [reason, setReason] = useState('');
  const [notes, setNotes] = useState('');
  const [saving, setSaving] = useState(false);

  // Every opening, for whichever item, starts from a clean form.
  const [openedFor, setOpenedFor] = useState(item);
  if (openedFor !== item) {
    setOpenedFor(item);
    setType('increase');
    setQuantity('0');
    setReason('');
    setNotes('');
  }

  if (!item) return null;
  const preview = adjustmentPreview(item.totalQuantity, type, quantity);

  const apply = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!reason.trim()) {
      ToastCenter.error('Please provide a reason.');
      return;
    }
    setSaving(true);
    try {
      const body = { adjustmentType: type, quantity: asNumber(quantity), reason, ...(notes ? { notes } : {}) };
      const result = await adjustStock(item, body, preview);
      if (!result.pending) ToastCenter.success('Stock adjusted.');
      onSaved();
      onClose();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to adjust stock.'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={saving ? undefined : onClose}
      title={`Adjust Stock — ${item.name}`}
      width={480}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} disabled={saving}>
            Cancel
          </button>
          <button type="submit" form={formId} className="btn btn-primary" disabled={saving}>
            {saving ? 'Saving…' : 'Apply Adjustment'}
          </button>
        </>
      }
    >
      <form id={formId} onSubmit={apply} style={{ display: 'flex', flexDirection: 'column', gap: 14 }}>
        <div role="group" aria-label="Adjustment type" style={{ display: 'grid', gridTemplateColumns: 'repeat(3, 1fr)', gap: 8 }}>
          {Types.map((t) => (
            <button
              key={t}
              type="button"
              className="btn"
              aria-pressed={t === type}
              onClick={() => setType(t)}
              style={t === type ? chosenLook[t] : undefined}
            >
              {capitalised(t)}
            </button>
          ))}
        </div>

        <div className="field">
          <label htmlFor={`${formId}-qty`}>{type === 'reset' ? 'New total quantity' : 'Quantity'}</label>
          <input
            id={`${formId}-qty`}
            className="input"
            type="number"
            min={0}
            step={1}
            required
            value={quantity}
            onChange={(e) => setQuantity(e.target.value)}
          />
          <span className="muted">{`New stock will be: ${preview} pcs`}</span>
        </div>

        <div className="field">
          <label htmlFor={`${formId}-reason`}>Reason</label>
          <div style={{ display: 'flex', flexWrap: 'wrap', gap: 6 }}>
            {AdjustmentReasons.map((r) => (
              <button key={r} type="button" className="btn btn-sm" onClick={() => setReason(r)}>
                {r}
              </button>
            ))}
          </div>
          <input
            id={`${formId}-reason`}
            className="input"
            placeholder="Or type a custom reason"
            required
            value={reason}
            onChange={(e) => setReason(e.target.value)}
          />
        </div>

        <div className="field">
          <label htmlFor={`${formId}-notes`}>Notes (optional)</label>
          <textarea id={`${formId}-notes`} className="input" rows={2} value={notes} onChange={(e) => setNotes(e.target.value)} />
        </div>
      </form>
    </ModalDialog>
  );
}
