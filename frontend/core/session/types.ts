/** A branch as the user record's business lists it. */
export interface UserBranch {
  id?: string;
  _id?: string;
  name?: string;
  location?: string;
  address?: string;
  phone?: string;
  email?: string;
}

/** The signed-in user, as the service returns it at sign-in (every field optional). */
export interface SessionUser {
  _id?: string;
  email?: string;
  name?: string;
  firstName?: string;
  ownerName?: string;
  businessName?: string;
  role?: string;
  customPermissions?: Record<string, unknown>;
  onboardingBusinessType?: string;
  /** The business the user belongs to; scopes the read cache. */
  businessId?: string;
  branchId?: string;
  branchName?: string;
  branchAddress?: string;
  business?: {
    _id?: string;
    id?: string;
    name?: string;
    phone?: string;
    email?: string;
    branches?: UserBranch[];
  };
  bankDetails?: {
    bankName?: string;
    bankCode?: string;
    accountNumber?: string;
    accountName?: string;
  };
  [field: string]: unknown;
}

/** What POST /auth/login answers, after unwrapping `data`. */
export interface SignInPayload {
  accessToken: string;
  refreshToken: string;
  user: SessionUser;
}

/** What a new business sends to POST /business/register. */
export interface RegistrationRequest {
  businessName: string;
  businessEmail: string;
  businessPhone: string;
  businessAddress?: string;
  businessType: string;
  ownerName: string;
  ownerEmail: string;
}
