import { ModalDialog } from '../core/widgets/ModalDialog';
import { formatNaira } from '../core/widgets/formatNaira';
import { formatDateTime } from '../core/widgets/formatDate';
import { useDraftSalesStore, type SaleDraft } from './DraftSalesStore';
import { draftTotal } from './draftValues';

export interface DraftsDialogProps {
  open: boolean;
  onClose: () => void;
  onContinue: (draft: SaleDraft) => void;
  onSaveAndPrint: (draft: SaleDraft) => void;
  onDelete: (draft: SaleDraft) => void;
}

export function DraftsDialog({ open, onClose, onContinue, onSaveAndPrint, onDelete }: DraftsDialogProps) {
  const drafts = useDraftSalesStore((s) => s.drafts);
  return (
    <ModalDialog open={open} onClose={onClose} title="Saved Drafts" width={520}>
      {drafts.length === 0 ? (
        <p className="muted">No saved drafts. Use "Save as Draft" from the cart to park a sale for later.</p>
      ) : (
        <ul className="pos-drafts" style={{ maxHeight: '60vh' }}>
          {drafts.map((draft) => (
            <li key={draft.id} className="pos-draft">
              <div className="pos-draft-head">
                <div>
                  <strong>{draft.label}</strong>
                  <div className="muted">{formatDateTime(draft.createdAt)}</div>
                </div>
                <strong>{formatNaira(draftTotal(draft))}</strong>
              </div>
              <div className="pos-draft-actions">
                <button type="button" className="btn btn-sm pos-danger-text" onClick={() => onDelete(draft)}>
                  Delete
                </button>
                <button type="button" className="btn btn-sm" onClick={() => onContinue(draft)}>
                  Continue
                </button>
                <button type="button" className="btn btn-sm btn-primary" onClick={() => onSaveAndPrint(draft)}>
                  Save &amp; Print
                </button>
              </div>
            </li>
          ))}
        </ul>
      )}
    </ModalDialog>
  );
}
