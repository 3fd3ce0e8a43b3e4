import { memo, useCallback, useMemo, useState } from 'react';
import { useAccessControl } from '../core/access/AccessControl';
import { useCollectionsStore, type CollectionDoc } from '../core/sync/CollectionsStore';
import { Badge } from '../core/widgets/Badge';
import { formatNaira } from '../core/widgets/formatNaira';
import { PaginationBar } from '../core/widgets/PaginationBar';
import { WindowedTable } from '../core/widgets/WindowedTable';
import { DocumentFormOverlay } from './DocumentFormOverlay';
import { startingForm, statusTone, type DocumentForm, type DocumentKind } from './documentKinds';
import { drawDocumentNumber } from './documentNumbers';
import { DocumentPreviewDialog } from './DocumentPreviewDialog';
import { catalogPage } from './catalogItems';
import { useDefaultPaymentLine } from './defaultPaymentLine';
import { searchRegister, useCreationQueued, useRegister } from './useRegister';
import './documents.css';

export const REGISTER_PAGE_SIZES = [50, 100, 200];
/** Pixels; documents.css draws every register row exactly this tall. */
export const REGISTER_ROW_HEIGHT = 52;

const documentId = (doc: CollectionDoc) => doc.id;

/** What the register shows: the search and the page of its matches. */
interface RegisterView {
  search: string;
  page: number;
  size: number;
}

/** The invoices or estimates register: list, search, create, view and delete. */
export function RegisterScreen({ kind }: { kind: DocumentKind }) {
  const canManage = useAccessControl().hasPermission(kind.manageKey);
  const register = useRegister(kind);
  // Until the kept register is read, a new number could be drawn against half the list.
  const ready = useCollectionsStore((s) => s.isHydrated);
  // The rows follow each key in the same frame, not deferred: searching 10,000 kept keys and
  // drawing the few rows in view cost less than the extra frame a deferred drawing took.
  const [view, setView] = useState<RegisterView>({ search: '', page: 1, size: REGISTER_PAGE_SIZES[0] });
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState<DocumentForm>(() => startingForm(kind));
  const [viewing, setViewing] = useState<string | null>(null);
  const [lastSaved, setLastSaved] = useState<string | null>(null);

  const found = useMemo(() => searchRegister(register, view.search), [register, view.search]);
  const shown = useMemo(() => catalogPage(found, view.page, view.size), [found, view.page, view.size]);
  const viewed = viewing === null ? undefined : register.docs.find((doc) => doc.id === viewing);
  const viewedQueued = useCreationQueued(kind, viewed?.id);
  const paymentLine = useDefaultPaymentLine(viewed !== undefined && kind.collection === 'invoices');
  // Stable, so a row whose document did not change is not drawn again.
  const deleteDoc = useCallback((id: string) => useCollectionsStore.getState().deleteDoc(kind.collection, id), [kind.collection]);

  const save = (filled: DocumentForm) => {
    const store = useCollectionsStore.getState();
    const id = drawDocumentNumber(register.numbers, kind.prefix);
    store.addDoc(kind.collection, {
      id,
      client: filled.client.trim(),
      amount: filled.amount,
      date: filled.date,
      [kind.termField]: filled.term.trim(),
      status: filled.status,
    });
    setLastSaved(id);
    setFormOpen(false);
    setForm(startingForm(kind));
  };

  return (
    <div className="page documents-register">
      <div className="page-header">
        <h1 className="page-title">{kind.title}</h1>
        <div className="page-actions">
          <input
            className="input"
            type="search"
            placeholder={kind.searchPlaceholder}
            value={view.search}
            onChange={(e) => {
              const search = e.target.value;
              setView((now) => ({ ...now, search, page: 1 }));
            }}
          />
          {canManage && (
            <button type="button" className="btn btn-primary" disabled={!ready} onClick={() => setFormOpen(true)}>
              {kind.createLabel}
            </button>
          )}
        </div>
      </div>

      <div className="panel documents-register-panel">
        {!ready ? (
          <div className="muted documents-empty">Loading…</div>
        ) : shown.rows.length === 0 ? (
          <div className="muted documents-empty">{kind.emptyText}</div>
        ) : (
          <WindowedTable
            className="documents-register-rows"
            tableClassName="data-table documents-register-table"
            rows={shown.rows}
            rowKey={documentId}
            rowHeight={REGISTER_ROW_HEIGHT}
            resetKey={view}
            revealKey={lastSaved}
            head={
              <tr>
                <th>{kind.numberHeader}</th>
                <th>Client</th>
                <th className="num">Amount</th>
                <th>Date</th>
                <th>{kind.termHeader}</th>
                <th>Status</th>
                <th>Actions</th>
              </tr>
            }
            renderRow={(doc) => (
              <RegisterRowView kind={kind} doc={doc} canManage={canManage} onView={setViewing} onDelete={deleteDoc} />
            )}
          />
        )}
        {found.length > REGISTER_PAGE_SIZES[0] && (
          <PaginationBar
            meta={shown.meta}
            rowsShown={shown.rows.length}
            limitOptions={REGISTER_PAGE_SIZES}
            itemWord={kind.collection}
            onPageChange={(page) => setView((now) => ({ ...now, page }))}
            onLimitChange={(size) => setView((now) => ({ ...now, size, page: 1 }))}
          />
        )}
      </div>

      {formOpen && <DocumentFormOverlay kind={kind} form={form} onChange={setForm} onCancel={() => setFormOpen(false)} onSave={save} />}
      {viewed && (
        <DocumentPreviewDialog kind={kind} doc={viewed} unsynced={viewedQueued || viewed.syncError !== undefined}
          paymentLine={paymentLine}
          onClose={() => setViewing(null)} />
      )}
    </div>
  );
}

interface RegisterRowViewProps {
  kind: DocumentKind;
  doc: CollectionDoc;
  canManage: boolean;
  onView: (id: string) => void;
  onDelete: (id: string) => void;
}

const RegisterRowView = memo(function RegisterRowView({ kind, doc, canManage, onView, onDelete }: RegisterRowViewProps) {
  const text = (name: string) => (typeof doc[name] === 'string' ? (doc[name] as string) : '');
  return (
    <tr>
      <td>
        <strong className="documents-number">{doc.id}</strong>
        {doc.syncError !== undefined && (
          <div className="documents-sync-error" role="note" title={doc.syncError}>
            <Badge tone="danger">Not synced</Badge> {doc.syncError}
          </div>
        )}
      </td>
      <td>{text('client')}</td>
      <td className="num">
        <strong>{formatNaira(doc.amount as number)}</strong>
      </td>
      <td>{text('date')}</td>
      <td>{text(kind.termField)}</td>
      <td>
        <Badge tone={statusTone(kind, doc.status)}>{text('status')}</Badge>
      </td>
      <td className="documents-actions">
        <button type="button" className="btn btn-sm" onClick={() => onView(doc.id)}>
          View
        </button>
        {canManage && (
          <button type="button" className="btn btn-sm documents-danger" onClick={() => onDelete(doc.id)}>
            Delete
          </button>
        )}
      </td>
    </tr>
  );
});
