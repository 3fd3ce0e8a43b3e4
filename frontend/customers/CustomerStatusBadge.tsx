import { Badge, type BadgeTone } from '../core/widgets/Badge';

const SHOWN: Record<string, [string, BadgeTone]> = {
  ACTIVE: ['Active', 'success'],
  INACTIVE: ['Inactive', 'warning'],
  ARCHIVED: ['Archived', 'info'],
};

export function CustomerStatusBadge({ status }: { status?: string | null }) {
  const [text, tone] = SHOWN[status ?? ''] ?? [status ?? '', 'info'];
  return <Badge tone={tone}>{text}</Badge>;
}
