import { WifiOff } from 'lucide-react';

export const OFFLINE_NOTICE_TEXT =
  "Offline — showing last-loaded data. Changes will sync automatically once you're back online.";

/** The strip above a list that shows its last-loaded answer because the service is out of reach. */
export function OfflineNotice({ show = true }: { show?: boolean }) {
  if (!show) return null;
  return (
    <div
      role="status"
      className="offline-notice"
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: 8,
        padding: '8px 12px',
        marginBottom: 12,
        borderRadius: 8,
        color: 'var(--warning, #b45309)',
        background: 'var(--warning-soft, #fef3c7)',
        fontSize: 13,
      }}
    >
      <WifiOff size={16} aria-hidden="true" />
      <span>{OFFLINE_NOTICE_TEXT}</span>
    </div>
  );
}
