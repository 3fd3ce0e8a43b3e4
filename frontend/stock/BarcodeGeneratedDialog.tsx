import { useState } from 'react';
import { ModalDialog } from '../core/widgets/ModalDialog';
import { ToastCenter } from '../core/toast/ToastCenter';
import { downloadBarcodeLabel } from './downloadBarcodeLabel';
import type { BarcodeNotice } from './ItemFormDialog';

/** Tells the user which barcode the service generated, and prints its label on request. */
export function BarcodeGeneratedDialog({ notice, onClose }: { notice: BarcodeNotice | null; onClose: () => void }) {
  const [preparing, setPreparing] = useState(false);
  if (!notice) return null;

  const printLabel = async () => {
    setPreparing(true);
    try {
      await downloadBarcodeLabel(notice.itemId, notice.name, 1);
    } catch {
      ToastCenter.error('Failed to generate barcode label.');
    } finally {
      setPreparing(false);
    }
  };

  return (
    <ModalDialog
      open
      onClose={onClose}
      title="Barcode Generated"
      width={440}
      footer={
        <>
          <button type="button" className="btn" onClick={printLabel} disabled={preparing}>
            {preparing ? 'Preparing…' : 'Print Label'}
          </button>
          <button type="button" className="btn btn-primary" onClick={onClose}>
            Done
          </button>
        </>
      }
    >
      <p style={{ marginTop: 0 }}>
        A Kudiro barcode was generated for <strong>{notice.name}</strong>:
      </p>
      <p data-testid="generated-barcode" style={{ fontFamily: 'var(--font-mono, monospace)', fontSize: 28, letterSpacing: 2, textAlign: 'center', margin: '12px 0' }}>
        {notice.barcode}
      </p>
    </ModalDialog>
  );
}
