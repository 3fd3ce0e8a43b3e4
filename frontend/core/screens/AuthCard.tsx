import type { ReactNode } from 'react';
import { ArrowLeft, LoaderCircle } from 'lucide-react';
import './auth.css';

/** The card every unauthenticated screen is drawn in. */
export function AuthCard({ subtitle, wide = false, children }: { subtitle: ReactNode; wide?: boolean; children: ReactNode }) {
  return (
    <main className="auth-screen">
      <div className={`auth-card${wide ? ' wide' : ''}`}>
        <header className="auth-header">
          <h1 className="auth-brand">Kudiro</h1>
          <p className="auth-subtitle">{subtitle}</p>
        </header>
        {children}
      </div>
    </main>
  );
}

export function ErrorBox({ message }: { message: string | null | undefined }) {
  return message ? (
    <div className="error-box" role="alert">
      {message}
    </div>
  ) : null;
}

/** The auth button's label: its icon and text, or a spinner and the busy text. */
export function BusyLabel({ busy, icon, text, busyText }: { busy: boolean; icon: ReactNode; text: string; busyText: string }) {
  return busy ? (
    <>
      <LoaderCircle size={16} className="spin" aria-hidden="true" />
      {busyText}
    </>
  ) : (
    <>
      {icon}
      {text}
    </>
  );
}

/** The link under a recovery form that leaves it; a stale error never follows the user back. */
export function AuthBackLink({ label, onBack }: { label: string; onBack: () => void }) {
  return (
    <div className="auth-links">
      <button type="button" className="link-button" onClick={onBack}>
        <ArrowLeft size={12} aria-hidden="true" />
        {label}
      </button>
    </div>
  );
}
