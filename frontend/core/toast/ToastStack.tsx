import { AlertCircle, CheckCircle2, Info } from 'lucide-react';
import type { CSSProperties } from 'react';
import { ToastCenter, useToastStore, type Toast } from './ToastCenter';

const ICONS = {
  success: { Icon: CheckCircle2, color: 'var(--success, #10b981)' },
  error: { Icon: AlertCircle, color: 'var(--danger, #ef4444)' },
  info: { Icon: Info, color: 'var(--brand-blue, #3b82f6)' },
} as const;

const stackStyle: CSSProperties = {
  position: 'fixed',
  top: 16,
  right: 16,
  zIndex: 2147483000,
  display: 'flex',
  flexDirection: 'column',
  gap: 8,
  maxWidth: 360,
};

const cardStyle: CSSProperties = {
  display: 'flex',
  alignItems: 'flex-start',
  gap: 10,
  padding: '10px 14px',
  borderRadius: 10,
  background: 'var(--bg-secondary, #ffffff)',
  color: 'var(--text-primary, #0f172a)',
  border: '1px solid var(--border, #e2e8f0)',
  boxShadow: 'var(--shadow-lg, 0 10px 25px rgba(0, 0, 0, 0.15))',
  cursor: 'pointer',
  fontSize: 14,
  lineHeight: 1.4,
};

function ToastCard({ toast }: { toast: Toast }) {
  const look = ICONS[toast.type as keyof typeof ICONS];
  const Icon = look?.Icon ?? Info;
  return (
    <div
      role={toast.type === 'error' ? 'alert' : 'status'}
      data-toast-type={toast.type}
      className={`toast toast-${toast.type}`}
      style={cardStyle}
      onClick={() => ToastCenter.dismissToast(toast.id)}
    >
      <Icon size={18} color={look?.color} style={{ flexShrink: 0, marginTop: 1 }} aria-hidden="true" />
      <span>{toast.message}</span>
    </div>
  );
}

/** The live toasts, top right, oldest first; drawn only inside the signed-in layout. */
export function ToastStack() {
  const toasts = useToastStore((state) => state.toasts);
  if (toasts.length === 0) return null;
  return (
    <div className="toast-stack" style={stackStyle}>
      {toasts.map((toast) => (
        <ToastCard key={toast.id} toast={toast} />
      ))}
    </div>
  );
}
