import type { PageProps } from '../core/workspace/pageTypes';
import { EstimateKind } from './documentKinds';
import { RegisterScreen } from './RegisterScreen';

export function EstimatesScreen(_props: PageProps) {
  return <RegisterScreen kind={EstimateKind} />;
}
