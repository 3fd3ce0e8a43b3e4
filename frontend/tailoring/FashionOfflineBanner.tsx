import { WifiOff } from 'lucide-react';

/** The amber strip a tailoring screen shows while its list comes from the cache. */
export function FashionOfflineBanner({ show, text }: { show: boolean; text: string }) {
  if (!show) return null;
  return (
    <div role="status" className="fashion-offline-banner">
      <WifiOff size={16} color="#d97706" aria-hidden="true" />
      <span>{text}</span>
    </div>
  );
}
