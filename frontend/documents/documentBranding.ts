import { payloadOf } from '../core/api/envelope';
import { documentBrandingOf } from '../core/session/documentBranding';

/** What the document pages show of the business: core's branding plus its name and contacts. */
export interface DocumentLetterhead {
  businessName: string;
  contacts: string[];
  logo: string;
  signature: string;
  colors: [string, string, string];
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** The letterhead in a profile body, enveloped or not, as the session holds it. */
export function documentLetterhead(profile: unknown, fallbackName = ''): DocumentLetterhead {
  const record = payloadOf<Record<string, unknown> | null>(profile);
  const p = record !== null && typeof record === 'object' ? record : {};
  const branding = documentBrandingOf(profile);
  return {
    businessName: text(p.businessName) || text(p.name) || fallbackName,
    contacts: [text(p.address), text(p.contactPhone) || text(p.phone), text(p.contactEmail) || text(p.email), text(p.website)].filter(Boolean),
    logo: branding.logo.trim(),
    signature: branding.ownerSignature.trim(),
    colors: branding.brandColors,
  };
}
