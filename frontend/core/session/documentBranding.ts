import { useMemo } from 'react';
import { payloadOf } from '../api/envelope';
import { useSessionStore } from './SessionStore';

/** The colours documents use when the profile does not hold exactly three. */
export const DEFAULT_BRAND_COLORS: readonly [string, string, string] = ['#1950A0', '#1E40AF', '#3B82F6'];

/** What receipts, invoices and estimates take from the business profile. */
export interface DocumentBranding {
  /** Address of the logo; empty when there is none. */
  logo: string;
  /** Address of the owner's signature; empty when there is none. */
  ownerSignature: string;
  brandColors: [string, string, string];
}

const COLOUR = /^#[0-9a-f]{6}$/i;

/** Exactly three #RRGGBB colours, else the defaults (a colour picker can show nothing else). */
export function brandColorsOf(value: unknown): [string, string, string] {
  if (Array.isArray(value) && value.length === 3 && value.every((c) => typeof c === 'string' && COLOUR.test(c))) {
    return [value[0], value[1], value[2]];
  }
  return [...DEFAULT_BRAND_COLORS];
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The branding in a profile body, enveloped or not; an absent profile has none. */
export function documentBrandingOf(profile: unknown): DocumentBranding {
  const record = payloadOf<Record<string, unknown>>(profile);
  const fields = record && typeof record === 'object' ? record : {};
  return {
    logo: text(fields.logo),
    ownerSignature: text(fields.ownerSignature),
    brandColors: brandColorsOf(fields.brandColors),
  };
}

/** The signed-in business's branding, as the session holds it. */
export function useDocumentBranding(): DocumentBranding {
  const profile = useSessionStore((s) => s.businessProfile);
  return useMemo(() => documentBrandingOf(profile), [profile]);
}

/**
 * Lays profile fields the service has just accepted over the session's copy, so documents
 * printed from now on show them without waiting for the next start.
 */
export function applyToSessionProfile(fields: Record<string, unknown>): void {
  const session = useSessionStore.getState();
  if (!session.isAuthenticated) return;
  const current = payloadOf<Record<string, unknown>>(session.businessProfile);
  session.setBusinessProfile({ ...(current && typeof current === 'object' ? current : {}), ...fields });
}
