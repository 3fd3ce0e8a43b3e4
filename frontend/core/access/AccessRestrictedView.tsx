import { ShieldAlert } from 'lucide-react';

export function AccessRestrictedView({ message = "You don't have permission to view this page." }: { message?: string }) {
  return (
    <div
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 8,
        height: '100%',
        padding: 24,
        textAlign: 'center',
      }}
    >
      <ShieldAlert size={40} color="var(--warning)" aria-hidden="true" />
      <h2 style={{ fontSize: 18, fontWeight: 700 }}>Access Restricted</h2>
      <p style={{ margin: 0, color: 'var(--text-secondary)' }}>{message}</p>
      <p style={{ margin: 0, color: 'var(--text-tertiary)', fontSize: 12 }}>
        Ask your business owner to grant you this permission from Settings → Staff &amp; Permissions.
      </p>
    </div>
  );
}
