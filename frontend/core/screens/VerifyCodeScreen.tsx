import { useState, type FormEvent } from 'react';
import { ShieldCheck } from 'lucide-react';
import { useSessionStore } from '../session/SessionStore';
import { AuthBackLink, AuthCard, BusyLabel, ErrorBox } from './AuthCard';
import type { Navigate } from './authView';

export function VerifyCodeScreen({ navigate, email }: { navigate: Navigate; email: string }) {
  const verifyOtp = useSessionStore((s) => s.verifyOtp);
  const clearError = useSessionStore((s) => s.clearError);
  const isLoading = useSessionStore((s) => s.isLoading);
  const error = useSessionStore((s) => s.error);
  const [code, setCode] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!code || isLoading) return;
    try {
      await verifyOtp(email, code);
      navigate('reset', { email, otp: code });
    } catch {
      // Shown in the error box; the code stays for correction.
    }
  };

  return (
    <AuthCard subtitle={`Enter the code sent to ${email}`}>
      <form className="auth-form" onSubmit={submit}>
        <ErrorBox message={error} />
        <div className="field">
          <label htmlFor="verify-code">Verification Code</label>
          <input
            id="verify-code"
            className="input"
            type="text"
            inputMode="numeric"
            autoComplete="one-time-code"
            required
            placeholder="123456"
            value={code}
            onChange={(e) => setCode(e.target.value)}
          />
        </div>
        <button type="submit" className="auth-button" disabled={isLoading || !code}>
          <BusyLabel busy={isLoading} icon={<ShieldCheck size={16} aria-hidden="true" />} text="Verify Code" busyText="Verifying..." />
        </button>
      </form>
      <AuthBackLink
        label="Back"
        onBack={() => {
          clearError();
          navigate('forgot');
        }}
      />
    </AuthCard>
  );
}
