import { useState, type FormEvent } from 'react';
import { KeyRound } from 'lucide-react';
import { useSessionStore } from '../session/SessionStore';
import { AuthBackLink, AuthCard, BusyLabel, ErrorBox } from './AuthCard';
import { PasswordInput } from './PasswordInput';
import type { Navigate } from './authView';

export const MIN_PASSWORD_LENGTH = 8;

/** The local check before anything is sent; null when the pair may be sent. */
export function newPasswordProblem(password: string, confirmation: string): string | null {
  if (password.length < MIN_PASSWORD_LENGTH) return 'Password must be at least 8 characters.';
  if (password !== confirmation) return 'Passwords do not match.';
  return null;
}

export function ResetPasswordScreen({ navigate, email, otp }: { navigate: Navigate; email: string; otp: string }) {
  const resetPassword = useSessionStore((s) => s.resetPassword);
  const clearError = useSessionStore((s) => s.clearError);
  const isLoading = useSessionStore((s) => s.isLoading);
  const storeError = useSessionStore((s) => s.error);
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [localError, setLocalError] = useState<string | null>(null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!password || !confirmation || isLoading) return;
    setLocalError(null);
    const problem = newPasswordProblem(password, confirmation);
    if (problem) {
      setLocalError(problem);
      return;
    }
    try {
      await resetPassword(email, otp, password);
      navigate('login');
    } catch {
      // Shown in the error box.
    }
  };

  return (
    <AuthCard subtitle="Set a new password">
      <form className="auth-form" onSubmit={submit}>
        <ErrorBox message={localError ?? storeError} />
        <div className="field">
          <label htmlFor="reset-password">New Password</label>
          <PasswordInput id="reset-password" value={password} onChange={setPassword} required autoComplete="new-password" />
        </div>
        <div className="field">
          <label htmlFor="reset-confirm">Confirm Password</label>
          <PasswordInput id="reset-confirm" value={confirmation} onChange={setConfirmation} required autoComplete="new-password" />
        </div>
        <button type="submit" className="auth-button" disabled={isLoading || !password || !confirmation}>
          <BusyLabel busy={isLoading} icon={<KeyRound size={16} aria-hidden="true" />} text="Reset Password" busyText="Resetting..." />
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
