import { useState } from 'react';
import { ModalDialog } from './ModalDialog';

export interface DeleteConfirmDialogProps {
  open: boolean;
  onClose: () => void;
  /** Runs the deletion; a rejection keeps the dialog open (the caller reports the failure). */
  onConfirm: () => unknown | Promise<unknown>;
  title?: string;
  message?: string;
}

export function DeleteConfirmDialog({
  open,
  onClose,
  onConfirm,
  title = 'Delete item',
  message = 'This action cannot be undone. Are you sure you want to continue?',
}: DeleteConfirmDialogProps) {
  const [busy, setBusy] = useState(false);

  const confirm = async () => {
    setBusy(true);
    try {
      await onConfirm();
      onClose();
    } catch {
      // The action has already told the user; staying open lets them retry.
    } finally {
      setBusy(false);
    }
  };

  return (
    <ModalDialog
      open={open}
      onClose={busy ? undefined : onClose}
      title={title}
      width={420}
      footer={
        <>
          <button type="button" className="btn" disabled={busy} onClick={onClose}>
            Cancel
          </button>
          <button type="button" className="btn btn-destructive" disabled={busy} onClick={confirm}>
            {busy ? 'Deleting…' : 'Delete'}
          </button>
        </>
      }
    >
      <p style={{ color: 'var(--text-secondary)', margin: 0 }}>{message}</p>
    </ModalDialog>
  );
}
