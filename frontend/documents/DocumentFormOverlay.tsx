import { useState } from 'react';
import type { DocumentForm, DocumentKind } from './documentKinds';
import { documentFormProblem } from './documentRules';

export interface DocumentFormOverlayProps {
  kind: DocumentKind;
  form: DocumentForm;
  onChange: (form: DocumentForm) => void;
  onCancel: () => void;
  onSave: (form: DocumentForm) => void;
}

/** The create form, over the page only; it closes through "Cancel" or a save. */
export function DocumentFormOverlay({ kind, form, onChange, onCancel, onSave }: DocumentFormOverlayProps) {
  const [problem, setProblem] = useState<string | null>(null);
  const edit = (changes: Partial<DocumentForm>) => {
    setProblem(null);
    onChange({ ...form, ...changes });
  };
  return (
    <div className="documents-overlay">
      <form
        className="documents-overlay-box"
        aria-label={kind.formTitle}
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          const refusal = documentFormProblem(kind, form);
          if (refusal) setProblem(refusal);
          else onSave(form);
        }}
      >
        <h2 className="modal-title">{kind.formTitle}</h2>
        <label className="field">
          Client Name
          <input className="input" required value={form.client} onChange={(e) => edit({ client: e.target.value })} />
        </label>
        <label className="field">
          Amount (₦)
          <input
            className="input"
            type="number"
            required
            value={Number.isFinite(form.amount) ? form.amount : ''}
            onChange={(e) => edit({ amount: e.target.value === '' ? 0 : Number(e.target.value) })}
          />
        </label>
        <label className="field">
          Date
          <input className="input" type="date" required value={form.date} onChange={(e) => edit({ date: e.target.value })} />
        </label>
        <label className="field">
          {kind.termLabel}
          <input className="input" type={kind.termInput} required value={form.term} onChange={(e) => edit({ term: e.target.value })} />
        </label>
        <label className="field">
          Status
          <select className="select" value={form.status} onChange={(e) => edit({ status: e.target.value })}>
            {kind.statuses.map((status) => (
              <option key={status} value={status}>
                {status}
              </option>
            ))}
          </select>
        </label>
        {problem && (
          <div className="error-box" role="alert">
            {problem}
          </div>
        )}
        <div className="documents-overlay-buttons">
          <button type="button" className="btn" onClick={onCancel}>
            Cancel
          </button>
          <button type="submit" className="btn btn-primary">
            {kind.saveLabel}
          </button>
        </div>
      </form>
    </div>
  );
}
