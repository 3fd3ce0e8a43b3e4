import { Badge, type BadgeTone } from '../core/widgets/Badge';

const SHOWN: Record<string, [string, BadgeTone]> = {
  ACTIVE: ['Active', 'success'],
  INACTIVE: ['Inactive', 'warning'],
  ARCHIVED: ['Archived', 'info'],
};

/** The badge kind of a customer status: success for ACTIVE, warning for INACTIVE, info otherwise. */
export function customerStatusTone(status: string | null | undefined): BadgeTone {
  return SHOWN[status ?? '']?.[1] ?? 'info';
}

export function CustomerStatusBadge({ status }: { status?: string | null }) {
  const [text, tone] = SHOWN[status ?? ''] ?? [status ?? '', 'info'];
  return <Badge tone={tone}>{text}</Badge>;
}
