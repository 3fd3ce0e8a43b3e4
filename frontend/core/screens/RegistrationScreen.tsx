import { useState, type FormEvent } from 'react';
import { ArrowLeft, ArrowRight, UserPlus } from 'lucide-react';
import { useSessionStore } from '../session/SessionStore';
import type { RegistrationRequest } from '../session/types';
import { AuthCard, BusyLabel, ErrorBox } from './AuthCard';
import type { Navigate } from './authView';

export const BusinessTypes = [
  { key: 'POS', label: 'Point of Sale / Retail' },
  { key: 'CORPORATE', label: 'Corporate / Services' },
  { key: 'FASHION', label: 'Fashion & Tailoring' },
] as const;

type FormField = 'businessName' | 'businessEmail' | 'businessPhone' | 'businessAddress' | 'ownerName' | 'ownerEmail';

const Fields: Array<{ field: FormField; label: string; type: string; required: boolean }> = [
  { field: 'businessName', label: 'Business Name', type: 'text', required: true },
  { field: 'businessEmail', label: 'Business Email', type: 'email', required: true },
  { field: 'businessPhone', label: 'Business Phone', type: 'tel', required: true },
  { field: 'businessAddress', label: 'Business Address (optional)', type: 'text', required: false },
  { field: 'ownerName', label: 'Owner Name', type: 'text', required: true },
  { field: 'ownerEmail', label: 'Owner Email', type: 'email', required: true },
];

const emptyForm: Record<FormField, string> = {
  businessName: '',
  businessEmail: '',
  businessPhone: '',
  businessAddress: '',
  ownerName: '',
  ownerEmail: '',
};

/** The request as sent: the address only when entered. */
export function registrationRequest(businessType: string, form: Record<FormField, string>): RegistrationRequest {
  const request: RegistrationRequest = {
    businessName: form.businessName,
    businessEmail: form.businessEmail,
    businessPhone: form.businessPhone,
    businessType,
    ownerName: form.ownerName,
    ownerEmail: form.ownerEmail,
  };
  if (form.businessAddress) request.businessAddress = form.businessAddress;
  return request;
}

export function RegistrationScreen({ navigate }: { navigate: Navigate }) {
  const register = useSessionStore((s) => s.register);
  const isLoading = useSessionStore((s) => s.isLoading);
  const storeError = useSessionStore((s) => s.error);
  const clearError = useSessionStore((s) => s.clearError);
  const [step, setStep] = useState<0 | 1>(0);
  const [businessType, setBusinessType] = useState<string>('POS');
  const [form, setForm] = useState(emptyForm);
  const [localError, setLocalError] = useState<string | null>(null);
  const [done, setDone] = useState(false);

  if (done) {
    return (
      <AuthCard subtitle="Registration submitted" wide>
        <div className="success-box">Your business account was created — check your email for a temporary password, then sign in.</div>
        <button type="button" className="auth-button" onClick={() => navigate('login')}>
          Go to Sign In
        </button>
      </AuthCard>
    );
  }

  const back = () => {
    setLocalError(null);
    if (step === 0) {
      clearError();
      navigate('login');
    } else setStep(0);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (step === 0) {
      setLocalError(null);
      setStep(1);
      return;
    }
    setLocalError(null);
    if (Fields.some((f) => f.required && !form[f.field])) {
      setLocalError('Please fill in all required fields.');
      return;
    }
    try {
      await register(registrationRequest(businessType, form));
      setDone(true);
    } catch {
      // The store's error is shown in the error box.
    }
  };

  return (
    <AuthCard subtitle="Create your business account" wide>
      <div className="step-dots" aria-label={`Step ${step + 1} of 2`}>
        {[0, 1].map((s) => (
          <span key={s} className={`step-dot${s === step ? ' current' : ''}`} />
        ))}
      </div>
      {/* noValidate: the screen itself decides what is missing, with one message. */}
      <form className="auth-form" onSubmit={submit} noValidate>
        <ErrorBox message={localError ?? storeError} />
        {step === 0 ? (
          <>
            <p className="auth-text">What kind of business are you running?</p>
            <div className="type-cards" role="radiogroup" aria-label="Business type">
              {BusinessTypes.map((t) => (
                <button
                  key={t.key}
                  type="button"
                  role="radio"
                  aria-checked={businessType === t.key}
                  className={`type-card${businessType === t.key ? ' selected' : ''}`}
                  onClick={() => setBusinessType(t.key)}
                >
                  {t.label}
                </button>
              ))}
            </div>
          </>
        ) : (
          <>
            {Fields.map((f) => (
              <div key={f.field} className="field">
                <label htmlFor={`register-${f.field}`}>{f.label}</label>
                <input
                  id={`register-${f.field}`}
                  className="input"
                  type={f.type}
                  value={form[f.field]}
                  onChange={(e) => setForm({ ...form, [f.field]: e.target.value })}
                />
              </div>
            ))}
            <p className="auth-text">A temporary password will be emailed to the owner once the account is created.</p>
          </>
        )}
        <div className="auth-buttons">
          <button type="button" className="auth-button secondary" onClick={back}>
            <ArrowLeft size={16} aria-hidden="true" />
            Back
          </button>
          {step === 0 ? (
            <button type="submit" className="auth-button">
              Next
              <ArrowRight size={16} aria-hidden="true" />
            </button>
          ) : (
            <button type="submit" className="auth-button" disabled={isLoading}>
              <BusyLabel busy={isLoading} icon={<UserPlus size={16} aria-hidden="true" />} text="Create Account" busyText="Creating..." />
            </button>
          )}
        </div>
      </form>
    </AuthCard>
  );
}
