import { Badge, type BadgeTone } from './Badge';

const TONES: Record<string, BadgeTone> = { Completed: 'success', Pending: 'warning', Cancelled: 'danger' };

export function saleStatusTone(status: string | null | undefined): BadgeTone {
  return (status && TONES[status]) || 'success';
}

/** A sale's status as a badge; a sale without a status reads "Completed". */
export function SaleStatusBadge({ status }: { status?: string | null }) {
  return <Badge tone={saleStatusTone(status)}>{status || 'Completed'}</Badge>;
}
