import axios from 'axios';
import { appConfig } from '../config';

/**
 * The bare client used only to renew tokens: no bearer header, no toast and
 * no refresh of its own, so a refused refresh cannot recurse.
 */
export const RefreshClient = axios.create({ baseURL: appConfig.apiUrl });
