import { useEffect, useReducer, useState } from 'react';
import { serviceMessageOr } from '../core/api/apiErrorMessage';
import { payloadOf } from '../core/api/envelope';
import { applyToSessionProfile } from '../core/session/documentBranding';
import { ToastCenter } from '../core/toast/ToastCenter';
import { BusinessProfileApi, type BrandingFields } from './BusinessProfileApi';
import { ImageUploadApi } from './ImageUploadApi';
import { brandingReducer, initialBranding, type ImageField, type TextField } from './brandingForm';

/** A page address for a chosen file, released when the file changes or the tab goes. */
function useFileAddress(file: File | null): string {
  const [address, setAddress] = useState('');
  useEffect(() => {
    if (!file || typeof URL.createObjectURL !== 'function') {
      setAddress('');
      return;
    }
    const made = URL.createObjectURL(file);
    setAddress(made);
    return () => URL.revokeObjectURL(made);
  }, [file]);
  return address;
}

interface ImageRowProps {
  field: ImageField;
  label: string;
  description: string;
  stored: string;
  file: File | null;
  onChoose(file: File | null): void;
  onRemove(): void;
}

function ImageRow({ field, label, description, stored, file, onChoose, onRemove }: ImageRowProps) {
  const chosen = useFileAddress(file);
  const preview = file ? chosen : stored;
  const inputId = `branding-${field}`;
  return (
    <div className="branding-row">
      <div className="branding-label">
        <label htmlFor={inputId}>{label}</label>
        <div className="muted">{description}</div>
      </div>
      <div className="branding-control">
        {preview && <img className="branding-preview" src={preview} alt={`${label} preview`} height={40} />}
        <input id={inputId} type="file" accept="image/*" onChange={(e) => onChoose(e.target.files?.[0] ?? null)} />
        {stored && (
          <button type="button" className="btn btn-sm" onClick={onRemove} aria-label={`Remove ${label}`}>
            Remove
          </button>
        )}
      </div>
    </div>
  );
}

const TEXT_FIELDS: Array<{ field: TextField; label: string; type: string }> = [
  { field: 'website', label: 'Website', type: 'text' },
  { field: 'contactEmail', label: 'Contact Email', type: 'email' },
  { field: 'contactPhone', label: 'Contact Phone', type: 'text' },
];

export function BrandingTab() {
  const [state, dispatch] = useReducer(brandingReducer, undefined, initialBranding);
  const { form, files } = state;

  useEffect(() => {
    let live = true;
    BusinessProfileApi.getProfile().then(
      (body) => live && dispatch({ type: 'loaded', profile: payloadOf(body) }),
      () => {
        if (!live) return;
        ToastCenter.error('Failed to load business profile.');
        dispatch({ type: 'loadFailed' });
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const remove = async (field: ImageField) => {
    try {
      await BusinessProfileApi.updateProfile({ [field]: '' });
      dispatch({ type: 'removed', field });
      applyToSessionProfile({ [field]: '' });
      ToastCenter.success('Removed.');
    } catch (failure) {
      ToastCenter.error(serviceMessageOr(failure, 'Failed to remove.'));
    }
  };

  const save = async () => {
    dispatch({ type: 'saving' });
    const next: BrandingFields = { ...form, brandColors: [...form.brandColors] };
    try {
      // One after the other, logo first; any failure leaves the profile as it was.
      if (files.logo) next.logo = await ImageUploadApi.uploadImage(files.logo);
      if (files.ownerSignature) next.ownerSignature = await ImageUploadApi.uploadImage(files.ownerSignature);
      await BusinessProfileApi.updateProfile(next);
      dispatch({ type: 'saved', form: next });
      applyToSessionProfile({ ...next });
      ToastCenter.success('Branding updated.');
    } catch (failure) {
      dispatch({ type: 'saveFailed' });
      ToastCenter.error(serviceMessageOr(failure, 'Failed to save branding.'));
    }
  };

  if (state.loading) return <p className="muted">Loading…</p>;

  return (
    <section className="settings-section">
      <h2 className="settings-section-title">Document Branding</h2>
      <ImageRow
        field="logo"
        label="Logo"
        description="Shown on receipts, invoices, and estimates"
        stored={form.logo}
        file={files.logo}
        onChoose={(file) => dispatch({ type: 'file', field: 'logo', file })}
        onRemove={() => void remove('logo')}
      />
      <ImageRow
        field="ownerSignature"
        label="Owner Signature"
        description="Shown on invoices/estimates that require a signature"
        stored={form.ownerSignature}
        file={files.ownerSignature}
        onChoose={(file) => dispatch({ type: 'file', field: 'ownerSignature', file })}
        onRemove={() => void remove('ownerSignature')}
      />
      {TEXT_FIELDS.map(({ field, label, type }) => (
        <div className="branding-row" key={field}>
          <label className="branding-label" htmlFor={`branding-${field}`}>
            {label}
          </label>
          <input
            id={`branding-${field}`}
            className="input"
            type={type}
            value={form[field]}
            onChange={(e) => dispatch({ type: 'text', field, value: e.target.value })}
          />
        </div>
      ))}
      <div className="branding-row">
        <div className="branding-label">
          <span>Brand Colors</span>
          <div className="muted">Used on generated receipts, invoices, and estimates</div>
        </div>
        <div className="branding-control">
          {form.brandColors.map((colour, index) => (
            <input
              key={index}
              type="color"
              aria-label={`Brand color ${index + 1}`}
              value={colour}
              onChange={(e) => dispatch({ type: 'colour', index, value: e.target.value })}
            />
          ))}
        </div>
      </div>
      <div className="settings-actions">
        <button type="button" className="btn btn-primary" disabled={state.saving} onClick={() => void save()}>
          {state.saving ? 'Saving…' : 'Save Changes'}
        </button>
      </div>
    </section>
  );
}
