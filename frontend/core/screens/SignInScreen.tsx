import { useState, type FormEvent } from 'react';
import { LogIn } from 'lucide-react';
import { useSessionStore } from '../session/SessionStore';
import { serviceProblemSentence } from '../config';
import { AuthCard, BusyLabel, ErrorBox } from './AuthCard';
import { PasswordInput } from './PasswordInput';
import type { Navigate } from './authView';

export function SignInScreen({ navigate }: { navigate: Navigate }) {
  const login = useSessionStore((s) => s.login);
  const isLoading = useSessionStore((s) => s.isLoading);
  const error = useSessionStore((s) => s.error);
  const clearError = useSessionStore((s) => s.clearError);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!email || !password || isLoading) return;
    try {
      await login(email, password);
    } catch {
      // The error box shows the store's message; the entries stay for another try.
    }
  };

  // A failed sign-in's message belongs to this screen only.
  const leaveFor = (view: 'forgot' | 'register') => {
    clearError();
    navigate(view);
  };

  return (
    <AuthCard subtitle="Sign in to your POS business">
      <form className="auth-form" onSubmit={submit}>
        <ErrorBox message={error ?? serviceProblemSentence()} />
        <div className="field">
          <label htmlFor="signin-email">Email</label>
          <input
            id="signin-email"
            className="input"
            type="email"
            required
            placeholder="you@business.com"
            autoComplete="email"
            value={email}
            onChange={(e) => setEmail(e.target.value)}
          />
        </div>
        <div className="field">
          <label htmlFor="signin-password">Password</label>
          <PasswordInput id="signin-password" value={password} onChange={setPassword} required autoComplete="current-password" />
        </div>
        <button type="submit" className="auth-button" disabled={isLoading || !email || !password}>
          <BusyLabel busy={isLoading} icon={<LogIn size={16} aria-hidden="true" />} text="Sign In" busyText="Signing in..." />
        </button>
      </form>
      <div className="auth-links">
        <button type="button" className="link-button" onClick={() => leaveFor('forgot')}>
          Forgot password?
        </button>
        <button type="button" className="link-button" onClick={() => leaveFor('register')}>
          Don't have an account? Register
        </button>
      </div>
    </AuthCard>
  );
}
