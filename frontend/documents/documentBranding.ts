/** What the document pages show of the business, from its profile as the session holds it. */
export interface DocumentBranding {
  businessName: string;
  contacts: string[];
  logo: string;
  signature: string;
  colors: [string, string, string];
}

export const DEFAULT_BRAND_COLORS: [string, string, string] = ['#1950A0', '#1E40AF', '#3B82F6'];

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

export function documentBranding(profile: unknown, fallbackName = ''): DocumentBranding {
  const p = (profile !== null && typeof profile === 'object' ? profile : {}) as Record<string, unknown>;
  const colors = Array.isArray(p.brandColors) && p.brandColors.length === 3 && p.brandColors.every((c) => typeof c === 'string' && /^#[0-9a-f]{6}$/i.test(c))
    ? (p.brandColors as [string, string, string])
    : DEFAULT_BRAND_COLORS;
  const contacts = [text(p.address), text(p.contactPhone) || text(p.phone), text(p.contactEmail) || text(p.email), text(p.website)].filter(Boolean);
  return {
    businessName: text(p.businessName) || text(p.name) || fallbackName,
    contacts,
    logo: text(p.logo),
    signature: text(p.ownerSignature),
    colors,
  };
}
