import { useId, useState, type FormEvent } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { downloadBarcodeLabel } from './downloadBarcodeLabel';
import type { StockItem } from './StockItem';

export const MAX_LABEL_COPIES = 100;
export const COPIES_MESSAGE = 'Copies must be a whole number from 1 to 100.';

/** The copies typed, when they are a whole number from 1 to 100; otherwise null. */
export function labelCopies(text: string): number | null {
  if (!/^\s*\d+\s*$/.test(text)) return null;
  const copies = Number(text);
  return copies >= 1 && copies <= MAX_LABEL_COPIES ? copies : null;
}

export interface PrintLabelDialogProps {
  item: StockItem | null;
  onClose: () => void;
}

/** Downloads a sheet of an item's barcode labels as a PDF. */
export function PrintLabelDialog({ item, onClose }: PrintLabelDialogProps) {
  const formId = useId();
  const [copies, setCopies] = useState('1');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);

  const [openedFor, setOpenedFor] = useState<StockItem | null>(null);
  if (openedFor !== item) {
    setOpenedFor(item);
    setCopies('1');
    setError('');
  }

  if (!item) return null;

  const download = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const count = labelCopies(copies);
    if (count === null) {
      setError(COPIES_MESSAGE);
      return;
    }
    setError('');
    setBusy(true);
    try {
      await downloadBarcodeLabel(item._id, item.name, count);
      onClose();
    } catch {
      ToastCenter.error('Failed to generate barcode label.');
    } finally {
      setBusy(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={busy ? undefined : onClose}
      title={`Print Label — ${item.name}`}
      width={420}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} disabled={busy}>
            Cancel
          </button>
          <button type="submit" form={formId} className="btn btn-primary" disabled={busy}>
            {busy ? 'Preparing…' : 'Download PDF'}
          </button>
        </>
      }
    >
      <form id={formId} onSubmit={download} noValidate style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
        <div style={{ fontFamily: 'monospace', fontSize: 18 }}>{item.barcode}</div>
        <div className="field">
          <label htmlFor={`${formId}-copies`}>Copies</label>
          <input
            id={`${formId}-copies`}
            className="input"
            type="number"
            min={1}
            max={MAX_LABEL_COPIES}
            step={1}
            value={copies}
            onChange={(e) => setCopies(e.target.value)}
          />
        </div>
        {error && (
          <p className="error-box" role="alert">
            {error}
          </p>
        )}
      </form>
    </ModalDialog>
  );
}
