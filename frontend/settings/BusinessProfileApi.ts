import { ApiClient } from '../core/api/ApiClient';

/** The branding fields of the business profile, as the service names them. */
export interface BrandingFields {
  logo: string;
  ownerSignature: string;
  website: string;
  contactEmail: string;
  contactPhone: string;
  brandColors: string[];
}

/** The business profile's endpoints; each returns the response body as it came. */
export const BusinessProfileApi = {
  getProfile: async () => (await ApiClient.get('/business/profile')).data,
  /** Only the fields to change: one image set to "" removes it; saving the form sends all six. */
  updateProfile: async (fields: Partial<BrandingFields>) => (await ApiClient.patch('/business/update-profile', fields)).data,
};
