import { brandColorsOf, DEFAULT_BRAND_COLORS } from '../core/session/documentBranding';
import type { BrandingFields } from './BusinessProfileApi';

export type ImageField = 'logo' | 'ownerSignature';
export type TextField = 'website' | 'contactEmail' | 'contactPhone';

/** The Document Branding tab: the six fields, the files chosen and not yet uploaded, and the flags. */
export interface BrandingState {
  loading: boolean;
  saving: boolean;
  form: BrandingFields;
  files: Record<ImageField, File | null>;
}

export type BrandingAction =
  | { type: 'loaded'; profile: unknown }
  | { type: 'loadFailed' }
  | { type: 'text'; field: TextField; value: string }
  | { type: 'colour'; index: number; value: string }
  | { type: 'file'; field: ImageField; file: File | null }
  | { type: 'removed'; field: ImageField }
  | { type: 'saving' }
  | { type: 'saved'; form: BrandingFields }
  | { type: 'saveFailed' };

export const emptyBranding = (): BrandingFields => ({
  logo: '',
  ownerSignature: '',
  website: '',
  contactEmail: '',
  contactPhone: '',
  brandColors: [...DEFAULT_BRAND_COLORS],
});

export const initialBranding = (): BrandingState => ({
  loading: true,
  saving: false,
  form: emptyBranding(),
  files: { logo: null, ownerSignature: null },
});

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The form as a profile fills it: missing fields empty, colours only when exactly three. */
export function brandingFromProfile(profile: unknown): BrandingFields {
  const p = (profile && typeof profile === 'object' ? profile : {}) as Record<string, unknown>;
  return {
    logo: text(p.logo),
    ownerSignature: text(p.ownerSignature),
    website: text(p.website),
    contactEmail: text(p.contactEmail),
    contactPhone: text(p.contactPhone),
    brandColors: brandColorsOf(p.brandColors),
  };
}

export function brandingReducer(state: BrandingState, action: BrandingAction): BrandingState {
  switch (action.type) {
    case 'loaded':
      return { ...state, loading: false, form: brandingFromProfile(action.profile) };
    case 'loadFailed':
      return { ...state, loading: false, form: emptyBranding() };
    case 'text':
      return { ...state, form: { ...state.form, [action.field]: action.value } };
    case 'colour': {
      const brandColors = [...state.form.brandColors];
      brandColors[action.index] = action.value;
      return { ...state, form: { ...state.form, brandColors } };
    }
    case 'file':
      return { ...state, files: { ...state.files, [action.field]: action.file } };
    case 'removed':
      // A file chosen but not saved stays chosen: it is uploaded by the next save.
      return { ...state, form: { ...state.form, [action.field]: '' } };
    case 'saving':
      return { ...state, saving: true };
    case 'saved':
      return { ...state, saving: false, form: action.form, files: { logo: null, ownerSignature: null } };
    case 'saveFailed':
      return { ...state, saving: false };
  }
}
