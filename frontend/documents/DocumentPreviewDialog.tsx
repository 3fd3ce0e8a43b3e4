import { useState } from 'react';
import { createPortal } from 'react-dom';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { offerDownload } from '../core/files/offerDownload';
import { useSessionStore } from '../core/session/SessionStore';
import type { CollectionDoc } from '../core/sync/CollectionsStore';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatNaira } from '../core/widgets/formatNaira';
import { documentLetterhead } from './documentBranding';
import type { DocumentKind } from './documentKinds';
import { DocumentsApi } from './DocumentsApi';
import './DocumentPreviewDialog.css';

export const NOT_YET_SYNCED = 'Available once synced';

export interface DocumentPreviewDialogProps {
  kind: DocumentKind;
  doc: CollectionDoc;
  /** The service does not hold it yet (queued, or refused): it has no PDF. */
  unsynced: boolean;
  /** The default payment method's detail line, on invoices; empty for none. */
  paymentLine?: string;
  onClose: () => void;
}

const field = (doc: CollectionDoc, name: string): string => (typeof doc[name] === 'string' ? (doc[name] as string) : '');

/** The document as one A4 page; printing shows only that page. */
export function DocumentPreviewDialog({ kind, doc, unsynced, paymentLine = '', onClose }: DocumentPreviewDialogProps) {
  const profile = useSessionStore((s) => s.businessProfile);
  const user = useSessionStore((s) => s.user);
  const [downloading, setDownloading] = useState(false);
  const brand = documentLetterhead(profile, typeof user?.businessName === 'string' ? user.businessName : '');
  const [primary, secondary] = brand.colors;
  const isInvoice = kind.termField === 'due';

  const download = async () => {
    setDownloading(true);
    try {
      const bytes = await DocumentsApi.getDocumentPdf(kind.collection, doc.id);
      offerDownload(new Blob([bytes], { type: 'application/pdf' }), `${doc.id}.pdf`);
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to download the PDF.'));
    } finally {
      setDownloading(false);
    }
  };

  return createPortal(
    <div className="docpreview-layer" role="dialog" aria-modal="true" aria-label={`${kind.previewTitle} ${doc.id}`}>
      <style>{'@page { size: A4; margin: 0; }'}</style>
      <div className="docpreview-controls">
        <button type="button" className="btn btn-sm" onClick={onClose}>
          Close
        </button>
        <button type="button" className="btn btn-sm" onClick={() => window.print()}>
          Print
        </button>
        <button
          type="button"
          className="btn btn-sm btn-primary"
          disabled={unsynced || downloading}
          title={unsynced ? NOT_YET_SYNCED : undefined}
          onClick={() => void download()}
        >
          {unsynced ? NOT_YET_SYNCED : downloading ? 'Downloading…' : 'Download PDF'}
        </button>
      </div>
      <div className="docpreview-scroll">
        <article className="docpreview-page" data-print-area data-testid="document-page" style={{ borderTopColor: primary }}>
          <header className="docpreview-head">
            <div className="docpreview-business">
              {brand.logo && <img className="docpreview-logo" src={brand.logo} alt="" />}
              <div>
                <div className="docpreview-name">{brand.businessName}</div>
                {brand.contacts.map((line) => (
                  <div key={line} className="docpreview-contact">
                    {line}
                  </div>
                ))}
              </div>
            </div>
            <div className="docpreview-title-block">
              <div className="docpreview-title" style={{ color: primary }}>
                {kind.previewTitle}
              </div>
              <div className="docpreview-number">{doc.id}</div>
            </div>
          </header>
          <hr className="docpreview-rule" style={{ borderColor: secondary }} />
          <section className="docpreview-parties">
            <div>
              <div className="docpreview-label">Bill to</div>
              <div className="docpreview-client">{field(doc, 'client')}</div>
            </div>
            <dl className="docpreview-facts">
              <dt>Date</dt>
              <dd>{field(doc, 'date')}</dd>
              <dt>{isInvoice ? 'Due date' : 'Validity'}</dt>
              <dd>{field(doc, kind.termField)}</dd>
              <dt>Status</dt>
              <dd>{field(doc, 'status') || 'Pending'}</dd>
            </dl>
          </section>
          <div className="docpreview-amount" style={{ background: primary }}>
            <span>Amount</span>
            <strong>{formatNaira(doc.amount as number)}</strong>
          </div>
          {isInvoice && paymentLine && (
            <section className="docpreview-payment">
              <div className="docpreview-label">Payment details</div>
              <div>{paymentLine}</div>
            </section>
          )}
          {brand.signature && (
            <footer className="docpreview-signature">
              <img src={brand.signature} alt="" />
              <div className="docpreview-signature-line">Authorised signature</div>
            </footer>
          )}
        </article>
      </div>
    </div>,
    document.body,
  );
}
