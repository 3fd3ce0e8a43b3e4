import { useState, type CSSProperties } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { failureText } from '../core/api/failureText';
import { InventoryApi } from './InventoryApi';
import type { StockItem } from './StockItem';

export type BarcodeDialogMode = 'manufacturer' | 'generate';

export interface BarcodeDialogProps {
  /** The item whose barcode is set; none means the dialog is closed. */
  item: StockItem | null;
  onClose: () => void;
  /** Called after the service took the change (the list reloads). */
  onSaved: () => void;
}

const chosenLook: CSSProperties = { borderColor: 'var(--brand-blue)', color: 'var(--brand-blue)', fontWeight: 600 };
const codeLook: CSSProperties = { fontFamily: 'monospace', fontSize: 24, letterSpacing: 2, textAlign: 'center', margin: '12px 0' };

const isLocked = (item: StockItem) => item.barcodeSource === 'KUDIRO_GENERATED';

/**
 * Types in a maker's barcode or has the service generate one. A generated code is locked:
 * the dialog then offers only its removal.
 */
export function BarcodeDialog({ item, onClose, onSaved }: BarcodeDialogProps) {
  const [mode, setMode] = useState<BarcodeDialogMode>('manufacturer');
  const [code, setCode] = useState('');
  const [busy, setBusy] = useState(false);

  const [openedFor, setOpenedFor] = useState<StockItem | null>(null);
  if (openedFor !== item) {
    setOpenedFor(item);
    setMode(item && isLocked(item) ? 'generate' : 'manufacturer');
    setCode(item?.barcode ?? '');
  }

  if (!item) return null;

  const act = async (work: () => Promise<unknown>, success: string, fallback: string) => {
    setBusy(true);
    try {
      await work();
      ToastCenter.success(success);
      onClose();
      onSaved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, fallback));
    } finally {
      setBusy(false);
    }
  };

  const remove = () =>
    act(() => InventoryApi.setBarcode(item._id, { barcode: null, barcodeSource: null }), 'Barcode removed.', 'Failed to remove barcode.');

  const save = () => {
    if (mode === 'generate') {
      void act(() => InventoryApi.generateBarcode(item._id), 'Barcode generated.', 'Failed to save barcode.');
      return;
    }
    // An emptied field removes the barcode.
    const typed = code.trim();
    const body = typed ? { barcode: typed, barcodeSource: 'MANUFACTURER' as const } : { barcode: null, barcodeSource: null };
    void act(() => InventoryApi.setBarcode(item._id, body), 'Barcode saved.', 'Failed to save barcode.');
  };

  if (isLocked(item)) {
    return (
      <ModalDialog
        open
        onClose={busy ? undefined : onClose}
        title={`Barcode — ${item.name}`}
        width={460}
        footer={
          <>
            <button type="button" className="btn" onClick={onClose} disabled={busy}>
              Close
            </button>
            <button type="button" className="btn btn-destructive" onClick={() => void remove()} disabled={busy}>
              {busy ? 'Removing…' : 'Remove Barcode'}
            </button>
          </>
        }
      >
        <p className="muted" style={{ margin: 0 }}>
          This item has a locked Kudiro-generated barcode. It cannot be edited, only removed.
        </p>
        <div style={codeLook}>{item.barcode}</div>
      </ModalDialog>
    );
  }

  return (
    <ModalDialog
      open
      onClose={busy ? undefined : onClose}
      title={`Barcode — ${item.name}`}
      width={460}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} disabled={busy}>
            Cancel
          </button>
          <button type="button" className="btn btn-primary" onClick={save} disabled={busy}>
            {busy ? 'Saving…' : 'Save Barcode'}
          </button>
        </>
      }
    >
      <div role="group" aria-label="Barcode kind" style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 8, marginBottom: 14 }}>
        <button type="button" className="btn" aria-pressed={mode === 'manufacturer'} style={mode === 'manufacturer' ? chosenLook : undefined} onClick={() => setMode('manufacturer')}>
          Use Existing Barcode
        </button>
        <button type="button" className="btn" aria-pressed={mode === 'generate'} style={mode === 'generate' ? chosenLook : undefined} onClick={() => setMode('generate')}>
          Generate Kudiro Barcode
        </button>
      </div>
      {mode === 'manufacturer' ? (
        <input
          aria-label="Barcode"
          className="input"
          style={{ fontFamily: 'monospace', width: '100%' }}
          placeholder="Scan or type barcode"
          autoFocus
          value={code}
          onChange={(e) => setCode(e.target.value)}
          onKeyDown={(e) => {
            // A scanner ends its code with Enter.
            if (e.key === 'Enter' && !busy) save();
          }}
        />
      ) : (
        <div className="badge badge-warning" style={{ display: 'block', textTransform: 'none', padding: 10 }}>
          A unique Kudiro barcode will be generated immediately when you save.
        </div>
      )}
    </ModalDialog>
  );
}
