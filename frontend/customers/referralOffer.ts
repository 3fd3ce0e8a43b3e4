import type { CommissionConfig } from './CommissionsApi';

export const DEFAULT_BUSINESS_PERCENTAGE = 25;
export const DEFAULT_AGGREGATOR_BONUS = 2000;

export interface ReferralOffer {
  percentage: number;
  bonus: number;
}

/** What the two invite cards promise: the first active configuration of each kind, when it names a figure. */
export function referralOffer(configs: CommissionConfig[]): ReferralOffer {
  const active = (type: string) => configs.find((c) => c?.referralType === type && c.isActive === true);
  const business = active('AGG_INVITE_BO');
  const aggregator = active('AGGREGATOR_INVITE_BONUS');
  return {
    percentage: business?.percentage ? Number(business.percentage) : DEFAULT_BUSINESS_PERCENTAGE,
    bonus: aggregator?.fixedAmount ? Number(aggregator.fixedAmount) : DEFAULT_AGGREGATOR_BONUS,
  };
}

/** The two invite links; the site's base is written without a trailing slash. */
export function inviteLinks(siteUrl: string, code: string): { business: string; aggregator: string } {
  const base = siteUrl.replace(/\/+$/, '');
  const ref = encodeURIComponent(code);
  return { business: `${base}/register?ref=${ref}`, aggregator: `${base}/aggregator/register?ref=${ref}` };
}
