import { useState } from 'react';
import { ToastCenter } from '../core/toast/ToastCenter';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { failureText } from '../core/api/failureText';
import { InventoryApi } from './InventoryApi';
import type { StockItem } from './StockItem';

export const WRITE_OFF_REASON = 'Marked as removed (expired)';

export interface WriteOffDialogProps {
  item: StockItem | null;
  onClose: () => void;
  /** Called after the service reset the stock (the list reloads). */
  onRemoved: () => void;
}

/**
 * Confirms writing an item's stock off. Never queued: offline it fails and nothing changes.
 * A click beside it does nothing, so a stray click cannot be taken for either answer.
 */
export function WriteOffDialog({ item, onClose, onRemoved }: WriteOffDialogProps) {
  const [busy, setBusy] = useState(false);
  if (!item) return null;

  const confirm = async () => {
    setBusy(true);
    try {
      await InventoryApi.adjustStockWithLog(item._id, { adjustmentType: 'reset', quantity: 0, reason: WRITE_OFF_REASON });
      ToastCenter.success('Item marked as removed from stock.');
      onClose();
      onRemoved();
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Failed to update stock.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <ModalDialog
      open
      title="Mark as Removed"
      width={440}
      footer={
        <>
          <button type="button" className="btn" onClick={onClose} disabled={busy}>
            Cancel
          </button>
          <button type="button" className="btn btn-destructive" onClick={() => void confirm()} disabled={busy}>
            {busy ? 'Removing…' : 'Confirm Removal'}
          </button>
        </>
      }
    >
      <p style={{ margin: 0, color: 'var(--text-secondary)' }}>
        This will reset stock for <strong>{item.name}</strong> to 0 (expired/write-off). This cannot be undone.
      </p>
    </ModalDialog>
  );
}
