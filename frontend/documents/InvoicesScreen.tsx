import type { PageProps } from '../core/workspace/pageTypes';
import { InvoiceKind } from './documentKinds';
import { RegisterScreen } from './RegisterScreen';

export function InvoicesScreen(_props: PageProps) {
  return <RegisterScreen kind={InvoiceKind} />;
}
