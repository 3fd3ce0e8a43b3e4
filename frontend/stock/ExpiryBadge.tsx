import { Badge } from '../core/widgets/Badge';
import { expiryStatus } from './expiryRanges';

export function ExpiryBadge({ days }: { days: number | null | undefined }) {
  const { tone, text } = expiryStatus(days);
  return <Badge tone={tone}>{text}</Badge>;
}
