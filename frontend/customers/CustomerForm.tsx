import type { FormEvent } from 'react';
import type { CustomerFormData } from './Customer';

export interface CustomerFormProps {
  value: CustomerFormData;
  onChange: (next: CustomerFormData) => void;
  onSubmit: () => void;
  onCancel: () => void;
  saving: boolean;
  submitLabel: string;
}

/** The one customer form, used by the customer list and by the till's new-customer dialog. */
export function CustomerForm({ value, onChange, onSubmit, onCancel, saving, submitLabel }: CustomerFormProps) {
  const set = (field: keyof CustomerFormData) => (e: { target: { value: string } }) =>
    onChange({ ...value, [field]: e.target.value });
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <form onSubmit={submit} style={{ display: 'flex', flexDirection: 'column', gap: 12 }}>
      <div className="field">
        <label htmlFor="customer-name">Client Name</label>
        <input id="customer-name" className="input" required value={value.name} onChange={set('name')} />
      </div>
      <div className="field">
        <label htmlFor="customer-phone">Phone Number</label>
        <input id="customer-phone" className="input" value={value.phone} onChange={set('phone')} />
      </div>
      <div className="field">
        <label htmlFor="customer-email">Email</label>
        <input id="customer-email" className="input" type="email" value={value.email} onChange={set('email')} />
      </div>
      <div className="field">
        <label htmlFor="customer-address">Address</label>
        <input id="customer-address" className="input" value={value.address} onChange={set('address')} />
      </div>
      <div style={{ display: 'grid', gridTemplateColumns: '1fr 1fr', gap: 12 }}>
        <div className="field">
          <label htmlFor="customer-city">City</label>
          <input id="customer-city" className="input" value={value.city} onChange={set('city')} />
        </div>
        <div className="field">
          <label htmlFor="customer-state">State</label>
          <input id="customer-state" className="input" value={value.state} onChange={set('state')} />
        </div>
      </div>
      <div className="field">
        <label htmlFor="customer-notes">Notes (optional)</label>
        <textarea id="customer-notes" className="input" rows={2} style={{ resize: 'vertical' }} value={value.notes} onChange={set('notes')} />
      </div>
      <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8 }}>
        <button type="button" className="btn" onClick={onCancel}>
          Cancel
        </button>
        <button type="submit" className="btn btn-primary" disabled={saving}>
          {saving ? 'Saving…' : submitLabel}
        </button>
      </div>
    </form>
  );
}
