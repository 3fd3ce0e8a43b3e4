import { useState, type FormEvent } from 'react';
import { Mail } from 'lucide-react';
import { useSessionStore } from '../session/SessionStore';
import { AuthBackLink, AuthCard, BusyLabel, ErrorBox } from './AuthCard';
import type { Navigate } from './authView';

export function ForgotPasswordScreen({ navigate }: { navigate: Navigate }) {
  const forgotPassword = useSessionStore((s) => s.forgotPassword);
  const clearError = useSessionStore((s) => s.clearError);
  const isLoading = useSessionStore((s) => s.isLoading);
  const error = useSessionStore((s) => s.error);
  const [email, setEmail] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!email || isLoading) return;
    try {
      await forgotPassword(email);
      navigate('verify-otp', { email });
    } catch {
      // Shown in the error box.
    }
  };

  return (
    <AuthCard subtitle="Reset your password">
      <form className="auth-form" onSubmit={submit}>
        <ErrorBox message={error} />
        <p className="auth-text">Enter the email associated with your account and we'll send you a verification code.</p>
        <div className="field">
          <label htmlFor="forgot-email">Email</label>
          <input id="forgot-email" className="input" type="email" required placeholder="you@business.com" value={email} onChange={(e) => setEmail(e.target.value)} />
        </div>
        <button type="submit" className="auth-button" disabled={isLoading || !email}>
          <BusyLabel busy={isLoading} icon={<Mail size={16} aria-hidden="true" />} text="Send Reset Code" busyText="Sending..." />
        </button>
      </form>
      <AuthBackLink
        label="Back to Sign In"
        onBack={() => {
          clearError();
          navigate('login');
        }}
      />
    </AuthCard>
  );
}
