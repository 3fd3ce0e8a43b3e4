import type { BranchForm } from './branchRecords';

const FIELDS: ReadonlyArray<{ key: keyof BranchForm; label: string; required?: boolean; type?: string }> = [
  { key: 'branchName', label: 'Branch Name', required: true },
  { key: 'location', label: 'Location', required: true },
  { key: 'address', label: 'Address' },
  { key: 'phone', label: 'Phone' },
  { key: 'email', label: 'Email', type: 'email' },
];

/** The branch form's fields in order; `labelled` shows labels above them, otherwise the names are placeholders. */
export function BranchFields({ form, onChange, labelled }: { form: BranchForm; onChange: (form: BranchForm) => void; labelled: boolean }) {
  return (
    <>
      {FIELDS.map((field) => {
        const input = (
          <input
            className="input"
            type={field.type ?? 'text'}
            required={field.required}
            aria-label={labelled ? undefined : field.label}
            placeholder={labelled ? undefined : field.label}
            value={form[field.key]}
            onChange={(e) => onChange({ ...form, [field.key]: e.target.value })}
          />
        );
        return labelled ? (
          <label key={field.key} className="field">
            <span>{field.label}</span>
            {input}
          </label>
        ) : (
          <div key={field.key}>{input}</div>
        );
      })}
    </>
  );
}
