import { Badge, type BadgeTone } from '../core/widgets/Badge';

const tones: Record<string, BadgeTone> = {
  'In Stock': 'success',
  'Low Stock': 'warning',
  'Out of Stock': 'danger',
};

/** The stock status text on its badge; an unknown text gets the info tone. */
export function StockStatusBadge({ status }: { status: string }) {
  return <Badge tone={tones[status] ?? 'info'}>{status}</Badge>;
}
