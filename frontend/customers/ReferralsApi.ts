import { ApiClient } from '../core/api/ApiClient';

/** An account that signed up with the user's referral code. */
export interface ReferredSignup {
  _id: string;
  name?: string;
  email?: string;
  role?: string;
  createdAt?: string;
  status?: string;
}

/** The referral endpoints; each returns the response body as it came. */
export const ReferralsApi = {
  getCode: async () => (await ApiClient.get('/referrals/code')).data,
  getList: async () => (await ApiClient.get('/referrals/list')).data,
};
